/*
 * Gives names to the numbers that calls into the data layer pass and return; they must keep their
 * values, since ADO defines them.
 */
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
enum AffectEnum { adAffectCurrent = 1, adAffectGroup = 2, adAffectAll = 3 };
enum BookmarkEnum { adBookmarkCurrent = 0, adBookmarkFirst = 1, adBookmarkLast = 2 };
// Negative, so that one return value can hold either a state or a real position, which ADO counts
// from 1.
enum PositionEnum { adPosUnknown = -1, adPosBOF = -2, adPosEOF = -3 };

}  // namespace data
