#pragma once

#include <string>
#include <string_view>

namespace data::engine {

// A connection string or a server address as a message may quote it: every
// password in it replaced by "***", whatever its form, and also where the
// text cannot be parsed, since those are the texts messages quote:
//  - a key that names a password ("Password", "Pwd", "Jet OLEDB:Database
//    Password", libpq's "password", a URI's "?password=" even written with
//    %XX escapes) before '=': its value, quoted or not, to its closing quote,
//    the ';' (or in a URI the '&') that ends it, or else the end of the text;
//  - a URI's "scheme://user:password@host": from the first ':' to the last
//    '@' of the address, so that a '/' or '@' within the password hides none
//    of it.
// A mask that errs hides too much, never too little.
std::string WithoutPasswords(std::string_view text);

// Whether the text holds a password in any of those forms, empty ones aside.
bool HoldsPassword(std::string_view text);

// The text as a message quotes it, once: its passwords masked, in double
// quotes, and when longer than any string a person writes only its
// beginning, "...", and its length, so that a huge value makes no huge message.
std::string QuotedConnectionText(std::string_view text);

}  // namespace data::engine
