/*
 * Asks a briefly opened connection where it leads and words the answer for a caption;
 * ConnectedPlaceOf stores nothing, so its caller must hand the result to SetConnectedPlace.
 */
#include "app/ConnectedPlace.h"

#include "data/connection/Connection.h"

namespace app {

namespace {

std::string g_place;

}  // namespace

std::string ConnectedPlaceOf(const std::string& connectionString) {
  data::Connection connection;
  connection.Open(connectionString);
  const std::string place = connection.ConnectedPlace();
  connection.Close();
  return place.empty() ? "" : " - " + place;
}

void SetConnectedPlace(std::string place) { g_place = std::move(place); }

const std::string& ConnectedPlace() { return g_place; }

}  // namespace app
