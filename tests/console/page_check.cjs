// Drives the console page in headless Chromium for browser_test.cpp: finds controls by
// name, shows their hover hints, clicks a button whose handler shows a message box, answers a yes/no question and
// sees its effect, types into an edit box, walks a tree in a window of its own and closes
// that window, and times a log line from the moment the server wrote it until the page
// shows it. Prints "ready" when the page waits for that
// line, then one line per check and "ok" at the end; exits non-zero on any failure.
//
// Arguments: the page's address. Environment: see page_driver.cjs.
'use strict';

const { check, drive } = require('./page_driver.cjs');

drive(process.argv[2], async (page) => {
  // Controls are found by their own names.
  check(await page.locator('#console-caption').textContent() === '墨川-日志监控:浏览器', 'caption');
  check(await page.locator('#按钮问候').textContent() === '问候', 'button by name');
  check(await page.locator('#状态条1 [data-part="0"]').textContent() === '握手连接数：0', 'status bar');
  check(await page.locator('#console-jobs tbody tr').count() === 2, 'job list');

  // Hover hints: the title of the control (an edit box's whole field), and an empty edit
  // box shows its hint too; a control without one has none.
  check(await page.locator('#按钮问候').getAttribute('title') === '向操作员问好', 'button hint');
  check(await page.locator('[data-control="编辑框2"]').getAttribute('title') === '公告内容', 'edit box hint');
  check(await page.locator('#编辑框2').getAttribute('placeholder') === '公告内容', 'empty edit box shows its hint');
  check(!await page.locator('#按钮开启').getAttribute('title'), 'no hint, no title');

  // A handler's message box.
  await page.click('#按钮问候');
  await page.waitForSelector('#console-overlay:not([hidden])');
  check(await page.locator('#console-dialog-text').textContent() === '你好，操作员', 'message box text');
  await page.click('#console-dialog [data-answer="ok"]');
  await page.waitForSelector('#console-overlay', { state: 'hidden' });

  // A yes/no question whose answer the handler acts on.
  await page.click('#按钮开启');
  await page.waitForSelector('#console-dialog[data-kind="question"]');
  check(await page.locator('#console-dialog-text').textContent() === '确定要开启吗？', 'question text');
  await page.click('#console-dialog [data-answer="yes"]');
  await page.waitForFunction(() => document.getElementById('编辑框结果').value === '已开启');
  check(true, 'answer took effect');

  // Typing into an edit box makes the live setting.
  await page.fill('#编辑框2', '新公告');
  await page.locator('#编辑框2').blur();

  // A tree: drawn indented, an item selected, an object collapsed and expanded again.
  await page.click('#按钮树窗');
  await page.waitForSelector('#树型框1 .tree-item');
  check(await page.locator('#console-caption').textContent() === '树窗', 'tree window open');
  const item = (i) => page.locator(`#树型框1 .tree-item[data-index="${i}"]`);
  // The tree may come in more than one update of the page: counted once it has stopped
  // at its four items (or after the step's time).
  await page.waitForFunction(() => document.querySelectorAll('#树型框1 .tree-item').length === 4).catch(() => {});
  check(await page.locator('#树型框1 .tree-item').count() === 4, 'tree items');
  const indent = async (i) => parseFloat(await item(i).evaluate((e) => getComputedStyle(e).paddingLeft));
  check(await indent(0) < await indent(1) && await indent(1) < await indent(2), 'drawn indented by depth');
  await item(2).locator('.tree-text').click();
  await page.waitForFunction(() => document.getElementById('编辑框2').value === 'b = 2');
  check(await item(2).evaluate((e) => e.classList.contains('selected')), 'selected item');
  await item(1).locator('.tree-toggle').click();
  await page.waitForFunction(() => document.querySelector('#树型框1 .tree-item[data-index="1"]').dataset.picture === '0');
  check(await item(2).isHidden() && await item(3).isVisible(), 'collapsed: its item hidden, the next shown');
  await item(1).locator('.tree-toggle').click();
  await page.waitForFunction(() => document.querySelector('#树型框1 .tree-item[data-index="1"]').dataset.picture === '1');
  check(await item(2).isVisible(), 'expanded again');
  await page.click('#console-close');
  await page.waitForFunction(() => document.getElementById('console-caption').textContent === '墨川-日志监控:浏览器');
  check(await page.locator('#console-close').isHidden(), 'the monitor has no close button');

  // The log line: the server puts the moment it wrote it into the line.
  await page.evaluate(() => {
    const box = document.getElementById('系统日志');
    new MutationObserver(() => {
      const m = /探针 (\d+)/.exec(box.textContent);
      if (m && !window.probe) window.probe = { written: Number(m[1]), shown: Date.now() };
    }).observe(box, { childList: true, subtree: true });
  });
  console.log('ready');
  await page.waitForFunction(() => window.probe, null, { timeout: 30000 });
  const probe = await page.evaluate(() => window.probe);
  const delay = probe.shown - probe.written;
  check(delay < 1000, 'log line shown ' + delay + ' ms after it was written');
});
