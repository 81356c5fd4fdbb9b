// Drives the configuration window of the real server in headless Chromium for
// browser_test.cpp: opened from the monitor, a load button fills the editing box and opens
// the panel, the check draws the tree, an item selected shows its name and value, and
// closing the window asks and closes it on No. Prints one line per check and "ok" at the
// end; exits non-zero on any failure.
//
// Arguments: the page's address. Environment: see page_driver.cjs.
'use strict';

const { check, drive } = require('./page_driver.cjs');

drive(process.argv[2], async (page) => {
  await page.click('#显示高级配置按钮2');
  await page.click('#超级按钮14');
  await page.waitForFunction(() => document.getElementById('console-caption').textContent === '青檀KXServer');
  check(true, 'the monitor opens the configuration window');
  check(await page.locator('#选择夹2').isHidden(), 'the editing panel starts hidden');

  await page.click('#选择夹1 .tab-bar button:has-text("常用配置")');
  await page.click('#按钮80');
  await page.waitForFunction(() => document.getElementById('编辑框1').value.includes('云游散人'));
  check(await page.locator('#选择夹2').isVisible(), 'a load opens the panel');

  await page.click('#按钮1');
  // The tree may come in more than one update of the page: counted once it has stopped
  // at the table's thirteen items (or after the step's time).
  await page.waitForFunction(() => document.querySelectorAll('#树型框1 .tree-item').length === 13).catch(() => {});
  check(await page.locator('#树型框1 .tree-item').count() === 13, 'the tree of the loaded table');
  await page.locator('#树型框1 .tree-item[data-index="2"] .tree-text').click();
  await page.waitForFunction(() => document.getElementById('编辑框3').value === '2');
  check(await page.locator('#编辑框2').inputValue() === '所相', 'the selected item name and value');

  await page.click('#console-close');
  await page.waitForSelector('#console-dialog[data-kind="question"]');
  check(await page.locator('#console-dialog-text').textContent() === '是否关闭服务端？', 'closing asks');
  await page.click('#console-dialog [data-answer="no"]');
  await page.waitForFunction(() => document.getElementById('console-caption').textContent === '墨川-日志监控:t');
  check(true, 'No closes the window');
});
