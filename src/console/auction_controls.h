// The auction group of json配置窗口: the item list 拍卖日志, the starting price, the prize's
// name and kind, and the buttons 添加, 开始拍卖 and 手动结束拍卖 (economy/auction/operation.h).
#pragma once

namespace console {

// Defines the group on the page 主控界面 and binds its buttons. 创建配置窗口 calls it.
void 定义拍卖控件();

}  // namespace console
