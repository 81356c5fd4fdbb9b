// Drives the monitor window of the real server in headless Chromium for browser_test.cpp:
// the caption, two buttons' hover hints, the six log boxes in their tabs, the boxes
// filled from 配置.json, the status line, the uptime on the configuration window, the
// packet test with its confirmation, the panel save, the world chat switch, the panel
// buttons and, last, "stop server" answered No and then Yes. Prints one line per check and "ok" at the end; exits
// non-zero on any failure.
//
// Arguments: the page's address. Environment: see page_driver.cjs.
'use strict';

const { check, drive, STEP } = require('./page_driver.cjs');

// Answers the dialog that is open with the button of that answer.
async function answer(page, kind, reply) {
  await page.waitForSelector(`#console-dialog[data-kind="${kind}"]`);
  await page.click(`#console-dialog [data-answer="${reply}"]`);
  await page.waitForSelector('#console-overlay', { state: 'hidden' });
}

drive(process.argv[2], async (page) => {
  check(await page.locator('#console-caption').textContent() === '墨川-日志监控:t', 'caption');
  check(await page.locator('#超级按钮12').getAttribute('title') === '重置所有在线玩家任务', 'reset button hint');
  check(await page.locator('#超级按钮9').getAttribute('title') === '刷新超级\\上古\\万年', 'monster button hint');
  for (const box of ['系统日志', '积分日志', '好友日志', '组队日志', '当前日志', '世界日志']) {
    check(await page.locator(`[id="${box}"].log-lines`).count() === 1, 'log box ' + box);
  }
  await page.waitForFunction(() => document.getElementById('系统日志').textContent.includes('初始化配置:真'));
  check(true, 'system log shows the start-up');
  check(!await page.locator('#世界日志').isVisible(), 'world log on a tab of its own');
  await page.click('#选择夹1 .tab-bar button:has-text("世界频道")');
  await page.waitForSelector('#世界日志', { state: 'visible' });
  check(true, 'world tab shows the world log');

  check(await page.locator('#编辑框31').inputValue() === '100', 'ratio box from 配置.json');
  check(await page.locator('#选择框2').isChecked(), 'first-recharge box ticked by "真"');
  check(!await page.locator('#选择框1').isChecked(), 'carousel box not ticked by "假"');
  const lines = await page.locator('#组合框1 option').allTextContents();
  check(lines.join(',') === '一线,二线', 'lines from //线路');

  await page.waitForFunction(() => {
    const part = document.querySelector('#状态条1 [data-part="3"]');
    return part && part.textContent.startsWith('线程最大数：');
  });
  check((await page.locator('#状态条1 [data-part="1"]').textContent()) === '客户连接数：0', 'status line');

  // The uptime shows on the configuration window, behind the right-hand area's button.
  await page.click('#显示高级配置按钮2');
  await page.click('#超级按钮14');
  await page.waitForSelector('#运行时间');
  const first = await page.locator('#运行时间').textContent();
  check(/^运行时间:0天0时\d+分\d+秒$/.test(first), 'uptime ' + first);
  await page.waitForFunction((before) => document.getElementById('运行时间').textContent !== before, first);
  check(true, 'uptime ticks');
  await page.click('#console-windows [data-window="启动窗口"]');
  await page.waitForSelector('#测试按钮1');

  // The packet test goes out only after Yes; the test's game client sees it.
  await page.click('#测试按钮1');
  await answer(page, 'question', 'yes');
  check(true, 'packet test confirmed');

  // The panel save.
  // The change reaches the server before the click does.
  await page.fill('#编辑框31', '250');
  const changed = page.waitForResponse((r) => r.url().endsWith('/api/event'));
  await page.locator('#编辑框31').blur();
  await changed;
  await page.click('#按钮1');
  check(true, 'panel saved');

  // A switch button stays pressed: 禁止世界 goes into the file.
  const pressed = page.waitForResponse((r) => r.url().endsWith('/api/event'));
  await page.check('#超级按钮1');
  await pressed;
  check(await page.locator('#超级按钮1').isChecked(), 'world chat switch pressed');

  // The panel buttons.
  await page.click('#隐藏高级配置按钮');
  await page.waitForSelector('#编辑框31', { state: 'hidden' });
  check(await page.locator('#弹出高级配置按钮').isVisible(), 'lower area hidden, its show button back');
  await page.click('#弹出高级配置按钮');
  await page.waitForSelector('#编辑框31', { state: 'visible' });
  check(true, 'lower area shown again');

  // Stop server: No keeps it running, Yes stops it.
  await page.click('#停止服务按钮');
  await answer(page, 'question', 'no');
  check(await page.locator('#console-link.up').count() === 1, 'No: the server runs on');
  await page.click('#停止服务按钮');
  await answer(page, 'question', 'yes');
  await page.waitForSelector('#console-link.down', { timeout: 2 * STEP });
  check(true, 'Yes: the server stopped');
});
