// Drives the online monitor of the real server in headless Chromium for
// window_pages_test.cpp: opened from the configuration window, its refresh lists the
// player in the game, a right-click on his row hands the row on and offers the menu, whose
// 属性修改 opens the attribute editor on him; 潜能 typed and its button pressed. Prints one
// line per check and "ok" at the end; exits non-zero on any failure.
//
// Arguments: the page's address, the character's id and name. Environment: see
// page_driver.cjs.
'use strict';

const { check, drive } = require('./page_driver.cjs');

const [, , url, id, name] = process.argv;

// Types into an edit box; the change reaches the server before anything else is clicked.
async function type(page, selector, text) {
  await page.fill(selector, text);
  const changed = page.waitForResponse((r) => r.url().endsWith('/api/event'));
  await page.locator(selector).blur();
  await changed;
}

drive(url, async (page) => {
  await page.click('#显示高级配置按钮2');
  await page.click('#超级按钮14');
  await page.waitForFunction(() => document.getElementById('console-caption').textContent === '青檀KXServer');
  await page.click('#超级按钮14');
  await page.waitForSelector('#超级列表框1');
  check(true, 'the configuration window opens the online monitor');

  await page.click('#按钮1');
  const row = page.locator('#超级列表框1 tbody tr', { hasText: name });
  await row.waitFor();
  check(await page.locator('#超级列表框1 tbody tr').count() === 1, 'one row for the player in the game');

  await row.click({ button: 'right' });
  await page.waitForSelector('#console-dialog[data-kind="menu"]');
  const items = await page.locator('#console-dialog-buttons button').allTextContents();
  check(items.join(',') === '复制名字,属性修改,快速发货,取消', 'the row menu: ' + items.join(','));
  check(await page.locator('#编辑框5').inputValue() === id, 'the row hands on the id');
  check(await page.locator('#编辑框20').inputValue() === name, 'the row hands on the name');

  await page.click('#console-dialog [data-answer="2"]');
  await page.waitForFunction(() => {
    const box = document.getElementById('编辑框查询到潜能');
    return box && box.value === '7';
  });
  check(await page.locator('#编辑框查询到名字').inputValue() === name, 'the editor opens on the player');

  await type(page, '#编辑框查询到潜能', '4321');
  const pressed = page.waitForResponse((r) => r.url().endsWith('/api/event'));
  await page.click('#按钮潜能');
  check((await pressed).ok(), '潜能 changed');
});
