#pragma once

// The publisher's built-in texts, in one place. The site address is a
// placeholder on a reserved example domain until the publisher sets a real one.
namespace about::publisher {

inline constexpr char kSiteAddress[] = "https://www.example.com/tralmona";
inline constexpr char kAuthorLine[] = "Written by the Tralmona authors.";
inline constexpr char kRightsLine[] = "Free to copy and share for teaching. No warranty of any kind.";

}  // namespace about::publisher
