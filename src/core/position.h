// A position in the world, and the map-name directory that the position texts need.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// x, y, facing direction, map id: four signed 32-bit numbers in this order, as documents,
// slot records and packets carry them.
struct 坐标记录 {
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::int32_t z = 0;  // facing direction
  std::int32_t 地图 = 0;

  bool operator==(const 坐标记录&) const = default;
};
static_assert(sizeof(坐标记录) == 16);

// Straight-line distance over x and y (facing and map ignored), in single precision: the
// game compares it against its ranges (3 for an auto-path target, 80 for "nearby").
float 外部_取坐标距离(const 坐标记录& a, const 坐标记录& b);

namespace core {

// Map id <-> map name, answered by the map cache once it has loaded its tables.
// An unknown id gives the empty text, an unknown name gives 0.
class MapNameDirectory {
 public:
  virtual ~MapNameDirectory() = default;
  virtual std::string name_of(std::int32_t map_id) const = 0;
  virtual std::int32_t id_of(std::string_view name) const = 0;
};

// Installs the directory the position texts use (nullptr: none). The directory must
// outlive every later call of the position helpers; the map cache lives for the process.
void set_map_names(const MapNameDirectory* directory);

// Look-ups through the installed directory; without one every map is unknown.
std::string map_name_of(std::int32_t map_id);
std::int32_t map_id_of(std::string_view name);

}  // namespace core
