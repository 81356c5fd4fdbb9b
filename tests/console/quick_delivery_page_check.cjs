// Drives the quick delivery window of the real server in headless Chromium for
// window_pages_test.cpp: the online monitor's row menu opens it on the player's name; the
// template box takes typed text, and typing "hun" key by key lists the templates whose
// name starts with a character read hun, whatever the position; choosing one copies it
// into the name box. A combo that takes no text stays a plain list. Prints one line per
// check and "ok" at the end; exits non-zero on any failure.
//
// Arguments: the page's address, the character's id and name. Environment: see
// page_driver.cjs.
'use strict';

const { check, drive } = require('./page_driver.cjs');

const [, , url, , name] = process.argv;

const HUN = ['魂器·双极', '魂器·锋芒', '魂器·魂灯', '混元斩龙戟', '混天冠'];

// The items the list beside the template box offers.
function listed(page) {
  return page.locator('[data-control="组合框发送装备图标"] select.combo-list option').allTextContents();
}

drive(url, async (page) => {
  await page.click('#显示高级配置按钮2');
  await page.click('#超级按钮14');
  await page.waitForFunction(() => document.getElementById('console-caption').textContent === '青檀KXServer');
  await page.click('#超级按钮14');
  await page.waitForSelector('#超级列表框1');
  await page.click('#按钮1');
  const row = page.locator('#超级列表框1 tbody tr', { hasText: name });
  await row.click({ button: 'right' });
  await page.waitForSelector('#console-dialog[data-kind="menu"]');
  await page.click('#console-dialog [data-answer="3"]');
  await page.waitForSelector('#组合框发送装备图标');
  check(await page.locator('#法宝发送名1').inputValue() === name, 'the monitor menu opens the window on the row');

  const box = page.locator('#组合框发送装备图标');
  check(await box.evaluate((el) => el.tagName) === 'INPUT', 'the template box takes typed text');
  check(await page.locator('#组合框发送装备位置').evaluate((el) => el.tagName) === 'SELECT',
        'the position box stays a list');
  const before = await listed(page);
  check(before.length > 0 && !before.includes('混天冠'), 'the list follows the position: ' + before.join(','));

  await box.fill('');
  await box.pressSequentially('hun');
  await page.waitForFunction((want) => {
    const options = document.querySelectorAll('[data-control="组合框发送装备图标"] select.combo-list option');
    return [...options].map((o) => o.textContent).join(',') === want;
  }, HUN.join(','));
  check(await box.inputValue() === 'hun', 'typing hun lists ' + (await listed(page)).join(','));

  const copied = page.waitForResponse((r) => r.url().endsWith('/api/event'));
  await page.selectOption('[data-control="组合框发送装备图标"] select.combo-list', { label: '混天冠' });
  await copied;
  await page.waitForFunction(() => document.getElementById('编辑框发送装备名称').value === '混天冠');
  check(true, 'the chosen template goes into the name box');
});
