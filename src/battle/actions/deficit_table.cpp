/*
 * Bar values are stored as shown, and the subtraction waits until 取, which sums the four layers of
 * the document it is given. 取 leaves the entry in place; removing it is a separate call to 删除.
 */
#include "battle/actions/deficit_table.h"

#include <string_view>

#include "character/formula.h"

namespace {

std::int32_t 四层之和(const 角色文档& 文档, std::string_view a, std::string_view b, std::string_view c,
                   std::string_view d) {
  return 饱和取值(文档.number(a) + 文档.number(b) + 文档.number(c) + 文档.number(d));
}

}  // namespace

std::int32_t 取满气血(const 角色文档& 文档) { return 四层之和(文档, "最大气血", "附加气血", "悟道气血", "附加气血1"); }
std::int32_t 取满法力(const 角色文档& 文档) { return 四层之和(文档, "最大法力", "附加法力", "悟道法力", "附加法力1"); }

void 储备消减表::记录(std::int32_t 角色ID, std::int32_t 气血, std::int32_t 法力) { 显示_[角色ID] = {气血, 法力}; }

std::optional<储备消减值> 储备消减表::取(std::int32_t 角色ID, const 角色文档& 文档) const {
  const auto 项 = 显示_.find(角色ID);
  if (项 == 显示_.end()) return std::nullopt;
  // Subtracting in double avoids a 32-bit overflow before 饱和取值 converts the result.
  return 储备消减值{饱和取值(static_cast<double>(取满气血(文档)) - 项->second.气血),
                   饱和取值(static_cast<double>(取满法力(文档)) - 项->second.法力)};
}

储备消减表& 储备消减() {
  static 储备消减表 表;
  return 表;
}
