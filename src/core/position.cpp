/*
 * Measures the distance between two positions and forwards map name and id look-ups to the
 * directory held in one shared atomic pointer.
 */
#include "core/position.h"

#include <atomic>
#include <cmath>

float 外部_取坐标距离(const 坐标记录& a, const 坐标记录& b) {
  // Converting before subtracting keeps far-apart coordinates from overflowing a signed 32-bit
  // difference.
  const float dx = static_cast<float>(a.x) - static_cast<float>(b.x);
  const float dy = static_cast<float>(a.y) - static_cast<float>(b.y);
  return std::sqrt(dx * dx + dy * dy);
}

namespace core {
namespace {
// The map cache installs itself once it has loaded its two lists.
std::atomic<const MapNameDirectory*> g_map_names{nullptr};
}  // namespace

void set_map_names(const MapNameDirectory* directory) {
  // Pairs with the acquire loads below: a reader that sees the pointer also sees the tables filled
  // before it.
  g_map_names.store(directory, std::memory_order_release);
}

std::string map_name_of(std::int32_t map_id) {
  const MapNameDirectory* names = g_map_names.load(std::memory_order_acquire);
  return names ? names->name_of(map_id) : std::string();
}

std::int32_t map_id_of(std::string_view name) {
  const MapNameDirectory* names = g_map_names.load(std::memory_order_acquire);
  return names ? names->id_of(name) : 0;
}

}  // namespace core
