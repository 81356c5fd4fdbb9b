// Drives the compensation mail window of the real server in headless Chromium for
// window_pages_test.cpp: opened from the configuration window, a 金元宝 entry of 100 is
// added, which enables 全服发送, and one mail with a typed title and text goes to the
// player in the game. Prints one line per check and "ok" at the end; exits non-zero on
// any failure.
//
// Arguments: the page's address, the character's id and name. Environment: see
// page_driver.cjs.
'use strict';

const { check, drive } = require('./page_driver.cjs');

const [, , url, , name] = process.argv;

// Runs an action on the page and waits until the server has taken its event.
async function posted(page, action) {
  const done = page.waitForResponse((r) => r.url().endsWith('/api/event'));
  await action();
  return done;
}
async function type(page, selector, text) {
  await page.fill(selector, text);
  await posted(page, () => page.locator(selector).blur());
}

drive(url, async (page) => {
  await page.click('#显示高级配置按钮2');
  await page.click('#超级按钮14');
  await page.waitForFunction(() => document.getElementById('console-caption').textContent === '青檀KXServer');
  await page.click('#超级按钮13');
  await page.waitForSelector('#发送类型_组合框');
  check(true, 'the configuration window opens the mail window');
  check(await page.locator('#发送补偿按钮').isDisabled(), 'send to all disabled on an empty list');

  await posted(page, () => page.selectOption('#发送类型_组合框', { label: '金元宝' }));
  await type(page, '#编辑框2', '100');
  await posted(page, () => page.click('#添加补偿'));
  await page.waitForFunction(() => document.getElementById('编辑框1').value.includes('#I金元宝|金元宝#r100#I'));
  check(true, 'the entry added');
  await page.waitForSelector('#发送补偿按钮:not([disabled])');
  check(true, 'send to all enabled');

  await type(page, '#发货接受人', name);
  await type(page, '#编辑框_邮件标题', '维护补偿');
  await type(page, '#编辑框_邮件内容', '感谢耐心');
  await page.click('#单人发送补偿');
  await page.waitForSelector('#console-dialog[data-kind="message"]');
  const text = await page.locator('#console-dialog-text').textContent();
  check(text === '发送完毕', 'the mail sent: ' + text);
  await page.click('#console-dialog [data-answer="ok"]');
});
