#pragma once

// The publisher's built-in texts, in one place. The site address is a
// placeholder on a reserved example domain until the publisher sets a real one.
namespace about::publisher {

inline constexpr char kSiteAddress[] = "https://www.example.com/tralmona";
inline constexpr char kAuthorLine[] = "Written by the Tralmona authors.";
// The licence in LICENSE, said in one line.
inline constexpr char kRightsLine[] = "Tralmona is free software under the MIT licence and comes with no warranty.";

}  // namespace about::publisher
