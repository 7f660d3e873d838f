#pragma once

// The numeric values of ADO's enumerations that the chapters pass.
namespace data {

enum ObjectStateEnum { adStateClosed = 0, adStateOpen = 1 };
enum ConnectOptionEnum { adConnectUnspecified = -1 };
enum CursorLocationEnum { adUseServer = 2, adUseClient = 3 };
enum CursorTypeEnum {
  adOpenUnspecified = -1,
  adOpenForwardOnly = 0,
  adOpenKeyset = 1,
  adOpenDynamic = 2,
  adOpenStatic = 3
};
enum LockTypeEnum {
  adLockUnspecified = -1,
  adLockReadOnly = 1,
  adLockPessimistic = 2,
  adLockOptimistic = 3,
  adLockBatchOptimistic = 4
};
enum CommandTypeEnum { adCmdUnspecified = -1 };
enum ExecuteOptionEnum { adOptionUnspecified = -1 };
// Whether the current row is being changed: ADO's EditModeEnum.
enum EditModeEnum { adEditNone = 0, adEditInProgress = 1, adEditAdd = 2, adEditDelete = 4 };
enum AffectEnum { adAffectCurrent = 1, adAffectGroup = 2, adAffectAll = 3 };
enum BookmarkEnum { adBookmarkCurrent = 0, adBookmarkFirst = 1, adBookmarkLast = 2 };
enum PositionEnum { adPosUnknown = -1, adPosBOF = -2, adPosEOF = -3 };

// What a field holds, as Field::Type reports it.
enum DataTypeEnum {
  adEmpty = 0,
  adDouble = 5,
  adDate = 7,
  adBoolean = 11,
  adVariant = 12,  // a column without a declared type
  adBigInt = 20,
  adVarWChar = 202,      // text of a declared size
  adLongVarWChar = 203   // text without a size
};

// The state of the current row, as Recordset::Status reports it: one of the
// first five, with a violation flag added after a send that refused the row.
enum RecordStatusEnum {
  adRecOK = 0,
  adRecNew = 1,
  adRecModified = 2,
  adRecDeleted = 4,
  adRecUnmodified = 8,
  adRecConcurrencyViolation = 2048,
  adRecIntegrityViolation = 4096,
  adRecDBDeleted = 262144  // the row is no longer in the database
};

// Which rows a recordset shows, as Recordset::SetFilter takes it.
enum FilterGroupEnum {
  adFilterNone = 0,
  adFilterPendingRecords = 1,      // changed or new rows not yet sent
  adFilterConflictingRecords = 5   // rows whose last send failed
};

// What Recordset::Resync replaces.
enum ResyncEnum {
  adResyncUnderlyingValues = 1,  // only the values the database holds; pending changes stay
  adResyncAllValues = 2          // everything: pending changes are dropped
};

}  // namespace data
