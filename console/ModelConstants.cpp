/*
 * Pairs the names of the model's constants with their values from data/values/Constants.h. The
 * prelude takes constants as an object and defines each as a read-only global. Scripts then pass
 * the plain numbers back, and ModelBridge casts them to the enums again where a call needs one.
 */
#include "console/ModelConstants.h"

#include "data/values/Constants.h"

namespace console {

// The table is built at the first call and lives until the program ends, so the reference may be
// kept.
const std::vector<NamedConstant>& ModelConstants() {
  using namespace data;
  // Each name is written twice, as text and as identifier. The compiler checks the identifier but
  // not the text, so a misspelt text would give scripts a wrong name without any warning. Similar
  // names serve different calls: adBookmark is an option to ask Supports about, while
  // adBookmarkCurrent is a start for Move or Find.
  static const std::vector<NamedConstant> constants = {
      {"adStateClosed", adStateClosed}, {"adStateOpen", adStateOpen},
      {"adUseServer", adUseServer}, {"adUseClient", adUseClient},
      {"adOpenUnspecified", adOpenUnspecified}, {"adOpenForwardOnly", adOpenForwardOnly},
      {"adOpenKeyset", adOpenKeyset}, {"adOpenDynamic", adOpenDynamic}, {"adOpenStatic", adOpenStatic},
      {"adLockUnspecified", adLockUnspecified}, {"adLockReadOnly", adLockReadOnly},
      {"adLockPessimistic", adLockPessimistic}, {"adLockOptimistic", adLockOptimistic},
      {"adLockBatchOptimistic", adLockBatchOptimistic},
      {"adCmdUnspecified", adCmdUnspecified}, {"adOptionUnspecified", adOptionUnspecified},
      {"adEditNone", adEditNone}, {"adEditInProgress", adEditInProgress}, {"adEditAdd", adEditAdd},
      {"adEditDelete", adEditDelete},
      {"adAffectCurrent", adAffectCurrent}, {"adAffectGroup", adAffectGroup}, {"adAffectAll", adAffectAll},
      {"adBookmarkCurrent", adBookmarkCurrent}, {"adBookmarkFirst", adBookmarkFirst},
      {"adBookmarkLast", adBookmarkLast},
      {"adPosUnknown", adPosUnknown}, {"adPosBOF", adPosBOF}, {"adPosEOF", adPosEOF},
      {"adEmpty", adEmpty}, {"adDouble", adDouble}, {"adDate", adDate}, {"adBoolean", adBoolean},
      {"adVariant", adVariant}, {"adBigInt", adBigInt}, {"adVarWChar", adVarWChar},
      {"adLongVarWChar", adLongVarWChar},
      {"adRecOK", adRecOK}, {"adRecNew", adRecNew}, {"adRecModified", adRecModified},
      {"adRecDeleted", adRecDeleted}, {"adRecUnmodified", adRecUnmodified},
      {"adRecConcurrencyViolation", adRecConcurrencyViolation},
      {"adRecIntegrityViolation", adRecIntegrityViolation}, {"adRecDBDeleted", adRecDBDeleted},
      {"adFilterNone", adFilterNone}, {"adFilterPendingRecords", adFilterPendingRecords},
      {"adFilterConflictingRecords", adFilterConflictingRecords},
      {"adResyncUnderlyingValues", adResyncUnderlyingValues}, {"adResyncAllValues", adResyncAllValues},
      {"adSearchForward", adSearchForward}, {"adSearchBackward", adSearchBackward},
      {"adHoldRecords", adHoldRecords}, {"adMovePrevious", adMovePrevious}, {"adBookmark", adBookmark},
      {"adApproxPosition", adApproxPosition}, {"adUpdateBatch", adUpdateBatch}, {"adResync", adResync},
      {"adNotify", adNotify}, {"adFind", adFind}, {"adIndex", adIndex}, {"adSeek", adSeek},
      {"adAddNew", adAddNew}, {"adDelete", adDelete}, {"adUpdate", adUpdate},
  };
  return constants;
}

}  // namespace console
