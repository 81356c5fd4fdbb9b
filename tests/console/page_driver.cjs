// What the page checks of browser_test.cpp share: headless Chromium over its DevTools
// protocol (playwright-core, found through GAME_PLAYWRIGHT_CORE; the browser through
// GAME_CHROMIUM, default /usr/bin/chromium), a fresh profile, and the report: one line per
// check, "ok" at the end, a non-zero exit on any failure.
'use strict';

const fs = require('fs');
const os = require('os');
const path = require('path');
const { chromium } = require(process.env.GAME_PLAYWRIGHT_CORE);

// ms for each step (the browser's start included): the test's limit for an event
// (tests/support/wait_limits.h), which it passes in GAME_TEST_WAIT_MS; the machine may be
// slow, the page is not.
const STEP = Number(process.env.GAME_TEST_WAIT_MS) || 40000;

function check(condition, what) {
  if (!condition) throw new Error('failed: ' + what);
  console.log('checked: ' + what);
}

// Opens the page, waits until it is connected and runs body(page).
function drive(url, body) {
  (async () => {
    const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'console-page-'));
    let context;
    try {
      context = await chromium.launchPersistentContext(profile, {
        executablePath: process.env.GAME_CHROMIUM || '/usr/bin/chromium',
        headless: true,
        timeout: STEP,
        args: ['--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
               '--disable-component-update', '--disable-sync'],
      });
      const page = context.pages()[0] || await context.newPage();
      page.setDefaultTimeout(STEP);
      page.on('pageerror', (e) => console.log('page error: ' + e.message));
      await page.goto(url);
      await page.waitForSelector('#console-link.up');
      await body(page);
      console.log('ok');
    } finally {
      if (context) await context.close();
      fs.rmSync(profile, { recursive: true, force: true });
    }
  })().catch((e) => {
    console.log(String(e && e.stack || e));
    process.exit(1);
  });
}

module.exports = { check, drive, STEP };
