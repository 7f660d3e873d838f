/*
 * Derives a column's kind from the words in its declared type, and its ADO type from that kind.
 * ClassifyDeclaredType upper-cases the declaration, resets the size and time flag, then tests
 * words in order, the first match winning. AdoType later reads the kind and size left there.
 */
#include "data/values/ColumnInfo.h"

#include <cctype>

namespace data {

namespace {

std::string Upper(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

bool Has(const std::string& s, const char* word) { return s.find(word) != std::string::npos; }

// Reads the digits right after the first bracket: VARCHAR(50) gives 50. No bracket, no digit or a
// number above 1000000000 gives 0, which stands for no declared size.
long SizeIn(const std::string& declared) {
  const std::size_t open = declared.find('(');
  if (open == std::string::npos) return 0;
  long n = 0;
  for (std::size_t i = open + 1; i < declared.size() && std::isdigit(static_cast<unsigned char>(declared[i])); ++i) {
    n = n * 10 + (declared[i] - '0');
    if (n > 1000000000L) return 0;
  }
  return n;
}

}  // namespace

DataTypeEnum ColumnInfo::AdoType() const noexcept {
  switch (kind) {
    case ColumnKind::Integer: return adBigInt;
    case ColumnKind::Double: return adDouble;
    case ColumnKind::Boolean: return adBoolean;
    case ColumnKind::Date: return adDate;
    case ColumnKind::Text: return definedSize > 0 ? adVarWChar : adLongVarWChar;
    case ColumnKind::Other: break;
  }
  return adVariant;
}

void ClassifyDeclaredType(std::string_view declared, ColumnInfo& column) {
  const std::string t = Upper(declared);
  column.declaredType = std::string(declared);
  column.dateWithTime = false;
  column.definedSize = 0;
  // The order of the tests decides where words overlap: CHARINT becomes Integer because INT comes
  // before CHAR. BIT has to be the whole type, not a part of it.
  if (Has(t, "BOOL") || t == "BIT" || Has(t, "YESNO") || Has(t, "LOGICAL")) {
    column.kind = ColumnKind::Boolean;
  } else if (Has(t, "DATE") || Has(t, "TIME")) {
    column.kind = ColumnKind::Date;
    column.dateWithTime = t != "DATE";
  } else if (Has(t, "INT")) {
    column.kind = ColumnKind::Integer;
  } else if (Has(t, "CHAR") || Has(t, "CLOB") || Has(t, "TEXT") || Has(t, "MEMO") || Has(t, "STRING")) {
    column.kind = ColumnKind::Text;
    column.definedSize = SizeIn(t);
  } else if (Has(t, "REAL") || Has(t, "FLOA") || Has(t, "DOUB") || Has(t, "NUMERIC") || Has(t, "DECIMAL") ||
             Has(t, "CURRENCY") || Has(t, "MONEY")) {
    column.kind = ColumnKind::Double;
  } else {
    column.kind = ColumnKind::Other;
  }
}

}  // namespace data
