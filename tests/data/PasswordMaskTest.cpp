// A connection string or a server address as messages quote it: every
// password masked, in every form a learner or a teacher may write, the
// forms that cannot be parsed included; what is no password stays.
#include <gtest/gtest.h>

#include "data/connection/Connection.h"
#include "data/errors/RuntimeError.h"
#include "data/engine/PasswordMask.h"

namespace {

using data::engine::HoldsPassword;
using data::engine::WithoutPasswords;

// The masked text is compared exactly, so a row whose text and masked are equal states that
// nothing in it may be touched, and that HoldsPassword must answer false for it.
struct MaskCase {
  const char* name;
  const char* text;
  const char* masked;
};

// The mask is three asterisks whatever the password's length. A quoted password is hidden up to
// its closing quote, with doubled or escaped quotes inside it, and an unclosed one to the end of
// the string. An unquoted libpq password hides what follows too: "password=tajna dbname=d" becomes
// "password=***", so dbname is lost on purpose. Blanks after an unquoted value go with it, as in
// "PWD = tajna ;". An empty password has nothing to hide and gets no mask.
const MaskCase kMasks[] = {
    {"a URI's user and password", "Provider=PostgreSQL;Data Source=postgresql://u:tajna@h:5432/db;User ID=u",
     "Provider=PostgreSQL;Data Source=postgresql://u:***@h:5432/db;User ID=u"},
    {"a URI cut short after the host's bracket", "postgresql://u:tajna@[", "postgresql://u:***@["},
    {"a URI with an unclosed IPv6 host", "postgres://u:tajna@[::1:5432/db", "postgres://u:***@[::1:5432/db"},
    {"a password holding '/', '@' and ':'", "postgresql://u:ta@j/n:a@h/db", "postgresql://u:***@h/db"},
    {"a password holding a blank", "postgresql://u:taj na@h/db", "postgresql://u:***@h/db"},
    {"a URI's query", "postgresql://h/db?sslmode=require&password=tajna&user=u",
     "postgresql://h/db?sslmode=require&password=***&user=u"},
    {"a query key written with escapes", "postgresql://h/db?pass%77ord=tajna", "postgresql://h/db?pass%77ord=***"},
    {"a query key all escapes", "postgresql://h/db?%70%61%73%73%77%6F%72%64=tajna&x=1",
     "postgresql://h/db?%70%61%73%73%77%6F%72%64=***&x=1"},
    {"an unclosed quoted password", "Provider=PostgreSQL;Password=\"tajna;User ID=u", "Provider=PostgreSQL;Password=\"***"},
    {"a quoted password with a doubled quote", "Provider=X;Password='taj''na;x';User ID=u",
     "Provider=X;Password='***';User ID=u"},
    {"Pwd, in capitals, with blanks", "Provider=X; PWD = tajna ;User ID=u", "Provider=X; PWD = ***;User ID=u"},
    {"the file's database password", "Provider=Microsoft.Jet.OLEDB.4.0;Jet OLEDB:Database Password=tajna;Mode=Share",
     "Provider=Microsoft.Jet.OLEDB.4.0;Jet OLEDB:Database Password=***;Mode=Share"},
    {"libpq's keywords, quoted", "host=h password='taj na' dbname=d", "host=h password='***' dbname=d"},
    {"libpq's keywords, with an escaped quote", "host=h password='taj\\'na' dbname=d", "host=h password='***' dbname=d"},
    {"libpq's keywords, plain: hides the rest", "host=h password=tajna dbname=d", "host=h password=***"},
    {"an address quoted with a doubled quote", "Data Source='postgresql://u:taj''na@h/db';User ID=u",
     "Data Source='postgresql://u:***@h/db';User ID=u"},
    {"an address quoted with a doubled double quote", "Data Source=\"postgresql://u:taj\"\"na@h/db\";User ID=u",
     "Data Source=\"postgresql://u:***@h/db\";User ID=u"},
    {"a user without a password", "postgresql://u@h:5432/db", "postgresql://u@h:5432/db"},
    {"an IPv6 host", "postgresql://[::1]:5432/db?host=/run/postgresql", "postgresql://[::1]:5432/db?host=/run/postgresql"},
    {"a database file", "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=/home/ucenik/Data/db1.mdb",
     "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=/home/ucenik/Data/db1.mdb"},
    {"an empty password", "Provider=X;Password=;User ID=u", "Provider=X;Password=;User ID=u"},
};

TEST(PasswordMask, HidesEveryFormOfPasswordAndNothingElse) {
  for (const MaskCase& c : kMasks) {
    SCOPED_TRACE(c.name);
    const std::string masked = WithoutPasswords(c.text);
    EXPECT_EQ(masked, c.masked);
    // This also guards the table itself: a row whose expected text still held "taj" by mistake
    // would pass the comparison above and fail here. A new row should therefore use a password
    // containing "taj", and keep those letters out of its other parts.
    EXPECT_EQ(masked.find("taj"), std::string::npos);
    // The two functions must agree: HoldsPassword is true exactly when masking changes the text.
    // For "Password=;" both sides are false, for "Password=tajna" both are true.
    EXPECT_EQ(HoldsPassword(c.text), masked != c.text);
    // A masked text may still count as holding a password, since "***" stands where one is
    // expected. Without a mask in it the answer must be no, which covers the rows that come back
    // unchanged.
    EXPECT_FALSE(HoldsPassword(masked) && masked.find("***") == std::string::npos);
  }
}

// The two forms that once went into messages whole, and the rest of the
// forms, as Connection.Open reports them: neither the description nor the
// provider's errors hold the password.
TEST(PasswordMask, NoMessageOfAnOpeningHoldsThePassword) {
  // PW is the password in each string and occurs nowhere else in it, so finding it in a message
  // means that it leaked. The strings fail at different stages: some cannot be parsed, others
  // parse and then find no server on port 1 of this machine, no such file or no such provider.
  const char* const strings[] = {
      "Provider=PostgreSQL;Data Source=postgresql://u:PW@[",
      "Provider=PostgreSQL;Data Source=postgresql://h/skola;Password=\"PW",
      "Provider=PostgreSQL;Data Source=postgresql://u:PW@127.0.0.1:1/skola",
      "Provider=PostgreSQL;Data Source=postgresql://u:PW/x@127.0.0.1:1/skola",
      "Provider=PostgreSQL;Data Source=postgresql://127.0.0.1:1/skola?pass%77ord=PW",
      "Provider=PostgreSQL;Data Source='host=127.0.0.1 port=1 password=PW'",
      "Provider=PostgreSQL;Data Source='host=127.0.0.1 port=1 password=PW",
      "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=/no/such.mdb;Jet OLEDB:Database Password='PW",
      "Provider=Unknown;Password=PW;Data Source='x",
  };
  for (const char* string : strings) {
    SCOPED_TRACE(string);
    // A new connection for each string, so that the errors read below come from this opening
    // alone.
    data::Connection connection;
    try {
      connection.Open(string);
      ADD_FAILURE() << "it opened";
    } catch (const data::RuntimeError& e) {
      EXPECT_EQ(e.Description().find("PW"), std::string::npos) << e.Description();
      EXPECT_LT(e.Description().size(), 400u) << e.Description();
    }
    // The provider's errors are read after the failed Open, outside the handler, because they stay
    // with the connection. An opening refused before a provider took part may leave none, and then
    // the loop has nothing to check.
    for (long i = 0; i < connection.Errors().Count(); ++i)
      EXPECT_EQ(connection.Errors().Item(i).Description.find("PW"), std::string::npos)
          << connection.Errors().Item(i).Description;
  }
}

// A connection string of 200,000 characters is quoted once, and cut.
TEST(PasswordMask, AHugeStringIsQuotedOnceAndCut) {
  // The password stands behind 200,000 other characters, and the lone quote at the very end is
  // never closed. A message that quoted the whole string even once would be over 200,000
  // characters long, far above the limit of 400 checked below.
  const std::string huge = "Provider=PostgreSQL;Data Source=" + std::string(200'000, 'x') + ";Password=PW;'";
  data::Connection connection;
  try {
    connection.Open(huge);
    ADD_FAILURE() << "it opened";
  } catch (const data::RuntimeError& e) {
    EXPECT_LT(e.Description().size(), 400u) << e.Description();
    // A cut that kept the string's end instead of its beginning could pass the length check and
    // still show the password.
    EXPECT_EQ(e.Description().find("PW"), std::string::npos) << e.Description();
  }
}

}  // namespace
