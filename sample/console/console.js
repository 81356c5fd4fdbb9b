// The operator's console page. It shows the server's operator windows as the server's
// console model describes them: every control under its own name (the element's id is the
// control's name), the log channels live, the status bars, the job list and the caption.
// What the operator does goes to the server as events; the replies and the WebSocket
// bring back the changes and the effects (message boxes, questions, menus, windows).
// Every window but the main one has a close button; the server decides what it does.
'use strict';

(() => {
  const MAIN = '启动窗口';
  const LOG_LINES = 1000;  // lines each log box keeps, newest last
  const TYPING_PAUSE = 300;  // ms without a key before typed text goes to the server
  const BUTTONS = {
    ok_cancel: [['确定', 'ok'], ['取消', 'cancel']],
    yes_no: [['是', 'yes'], ['否', 'no']],
    yes_no_cancel: [['是', 'yes'], ['否', 'no'], ['取消', 'cancel']],
  };

  // The page lives at /c/<token>/; every request goes below it.
  const base = location.pathname.replace(/[^/]*$/, '');
  const token = decodeURIComponent((base.match(/^\/c\/([^/]+)\//) || [])[1] || '');

  const windows = new Map();  // name -> {name, caption, open, modal, controls: Map(name -> control)}
  let jobs = [];
  const logs = new Map();  // channel -> {lines: [{seq, text}], last}
  let current = MAIN;
  const dialogs = [];
  let shown = null;
  let errorTimer = 0;

  const $ = (id) => document.getElementById(id);
  const make = (tag, props = {}) => Object.assign(document.createElement(tag), props);

  function windowOf(name) {
    let w = windows.get(name);
    if (!w) {
      w = { name, caption: '', open: false, modal: false, controls: new Map() };
      windows.set(name, w);
    }
    return w;
  }

  // Which window is shown: an open modal window first, the chosen one while it is open,
  // else the main window.
  function settleCurrent() {
    for (const w of windows.values()) {
      if (w.open && w.modal) return (current = w.name);
    }
    const w = windows.get(current);
    if (!w || !w.open) current = MAIN;
    return current;
  }

  // ---- requests ----

  function showError(text) {
    const p = $('console-error');
    p.textContent = text;
    p.hidden = false;
    clearTimeout(errorTimer);
    errorTimer = setTimeout(() => { p.hidden = true; }, 5000);
  }

  async function post(path, body) {
    let reply;
    try {
      const response = await fetch(base + path, {
        method: 'POST',
        headers: { 'Content-Type': 'application/json', 'X-Console-Token': token },
        body: JSON.stringify(body),
      });
      reply = await response.json().catch(() => ({ ok: false, error: '请求失败 ' + response.status }));
    } catch (e) {
      reply = { ok: false, error: '连接失败' };
    }
    if (!reply.ok) {
      showError(reply.error || '请求失败');
      return false;
    }
    applyChanges(reply);
    runEffects(reply.effects || []);
    return true;
  }

  function fire(c, event, value) {
    const body = { window: c.window, control: c.name, event };
    if (value !== undefined) body.value = value;
    // A refused event changed nothing: show the control as the server has it.
    return post('api/event', body).then((ok) => { if (!ok) refresh(c.window, c.name); });
  }

  function closeCurrent() {
    post('api/event', { window: current, control: '', event: 'close' });
  }

  function refresh(windowName, name) {
    const c = windowOf(windowName).controls.get(name);
    if (c && windowName === current) update(c);
  }

  // ---- model ----

  function applyState(state) {
    windows.clear();
    logs.clear();
    for (const w of state.windows) {
      const win = windowOf(w.name);
      Object.assign(win, { caption: w.caption, open: w.open, modal: w.modal });
      for (const c of w.controls) win.controls.set(c.name, c);
    }
    jobs = state.jobs || [];
    renderAll();
  }

  function applyChanges(changes) {
    const before = current;
    let rebuild = false;
    for (const w of changes.windows || []) {
      Object.assign(windowOf(w.name), { caption: w.caption, open: w.open, modal: w.modal });
    }
    settleCurrent();
    if (current !== before) rebuild = true;
    const updates = [];
    for (const c of changes.controls || []) {
      const win = windowOf(c.window);
      const old = win.controls.get(c.name);
      win.controls.set(c.name, c);
      if (c.window !== current) continue;
      if (!old || old.kind !== c.kind || old.parent !== c.parent || old.page !== c.page) rebuild = true;
      else updates.push(c);
    }
    if (changes.jobs) jobs = changes.jobs;
    if (rebuild) {
      renderAll();
    } else {
      updates.forEach(update);
      renderBar();
      renderJobs();
    }
  }

  function addLines(lines) {
    for (const { seq, channel, text } of lines) {
      let log = logs.get(channel);
      if (!log) logs.set(channel, (log = { lines: [], last: 0 }));
      if (seq <= log.last) continue;
      log.last = seq;
      log.lines.push({ seq, text });
      if (log.lines.length > LOG_LINES) log.lines.splice(0, log.lines.length - LOG_LINES);
      const box = $(channel);
      if (box && box.classList.contains('log-lines')) appendLine(box, text);
    }
  }

  function appendLine(box, text) {
    const atEnd = box.scrollHeight - box.scrollTop - box.clientHeight < 20;
    box.append(make('div', { textContent: text }));
    while (box.childElementCount > LOG_LINES) box.firstElementChild.remove();
    if (atEnd) box.scrollTop = box.scrollHeight;
  }

  // ---- effects ----

  function runEffects(effects) {
    for (const e of effects) {
      switch (e.kind) {
        case 'message':
        case 'question':
        case 'menu':
          dialogs.push(e);
          break;
        case 'dismiss':
          dismiss(e.id);
          break;
        case 'open': {
          Object.assign(windowOf(e.window), { open: true, modal: e.modal });
          current = e.window;
          settleCurrent();
          renderAll();
          break;
        }
        case 'close': {
          Object.assign(windowOf(e.window), { open: false, modal: false });
          settleCurrent();
          renderAll();
          break;
        }
        case 'clipboard':
          if (navigator.clipboard) navigator.clipboard.writeText(e.text).catch(() => {});
          break;
        case 'url':
          if (/^https?:\/\//i.test(e.text)) window.open(e.text, '_blank', 'noopener,noreferrer');
          break;
      }
    }
    nextDialog();
  }

  function nextDialog() {
    if (shown || dialogs.length === 0) return;
    shown = dialogs.shift();
    const d = shown;
    $('console-dialog-title').textContent = d.title || (d.kind === 'menu' ? '菜单' : '提示');
    $('console-dialog-text').textContent = d.text || '';
    const box = $('console-dialog-buttons');
    box.replaceChildren();
    box.className = d.kind === 'menu' ? 'menu' : '';
    const add = (label, answer, enabled = true) => {
      const b = make('button', { textContent: label, disabled: !enabled });
      b.dataset.answer = String(answer);
      b.addEventListener('click', () => answer_(d, answer));
      box.append(b);
    };
    if (d.kind === 'message') {
      add('确定', 'ok');
    } else if (d.kind === 'question') {
      for (const [label, answer] of BUTTONS[d.buttons] || BUTTONS.ok_cancel) add(label, answer);
    } else {
      d.items.forEach((item, i) => add(item.text, i + 1, item.enabled));
      add('取消', 0);
    }
    const dialog = $('console-dialog');
    dialog.dataset.kind = d.kind;
    dialog.dataset.id = d.id || '';
    $('console-overlay').hidden = false;
    const first = box.querySelector('button:not(:disabled)');
    if (first) first.focus();
  }

  function answer_(d, answer) {
    closeDialog();
    if (d.kind !== 'message') post('api/answer', { id: d.id, answer });
  }

  function closeDialog() {
    shown = null;
    $('console-overlay').hidden = true;
    nextDialog();
  }

  // Another page answered, or the question timed out.
  function dismiss(id) {
    for (let i = dialogs.length - 1; i >= 0; --i) {
      if (dialogs[i].id === id && dialogs[i].kind !== 'message') dialogs.splice(i, 1);
    }
    if (shown && shown.id === id && shown.kind !== 'message') closeDialog();
  }

  document.addEventListener('keydown', (e) => {
    if (e.key !== 'Escape' || !shown) return;
    const d = shown;
    answer_(d, d.kind === 'message' ? 'ok' : d.kind === 'menu' ? 0 : 'cancel');
  });

  // ---- rendering ----

  function renderAll() {
    settleCurrent();
    renderBar();
    renderWindow();
    renderJobs();
  }

  function renderBar() {
    const nav = $('console-windows');
    nav.replaceChildren();
    const modal = [...windows.values()].some((w) => w.open && w.modal);
    for (const w of windows.values()) {
      if (!w.open) continue;
      const b = make('button', { textContent: w.caption || w.name, className: w.name === current ? 'current' : '' });
      b.dataset.window = w.name;
      b.disabled = modal && !w.modal;
      b.addEventListener('click', () => { current = w.name; renderAll(); });
      nav.append(b);
    }
    const win = windows.get(current);
    const caption = win ? win.caption || win.name : '控制台';
    $('console-caption').textContent = caption;
    document.title = caption;
    $('console-close').hidden = current === MAIN || !win || !win.open;
  }

  function renderJobs() {
    const box = $('console-jobs-box');
    box.hidden = current !== MAIN || jobs.length === 0;
    const body = $('console-jobs').tBodies[0];
    body.replaceChildren();
    for (const j of jobs) {
      const row = body.insertRow();
      for (const v of [j.id, j.interval_ms, j.name]) row.insertCell().textContent = String(v);
    }
  }

  function renderWindow() {
    const root = $('console-window');
    root.replaceChildren();
    const win = windows.get(current);
    if (!win) return;
    const top = make('div', { className: 'controls' });
    root.append(top);
    const built = new Map();
    for (const c of win.controls.values()) built.set(c.name, build(c));
    for (const c of win.controls.values()) {
      const parent = c.parent ? built.get(c.parent) : null;
      (parent ? hostOf(parent, c.page || 0) : top).append(built.get(c.name));
    }
  }

  // Where the children of a group box or a tab control go.
  function hostOf(wrap, page) {
    if (wrap.classList.contains('tabs')) {
      let host = wrap.querySelector(`:scope > .tab-page[data-page="${page}"]`);
      if (!host) {
        host = make('div', { className: 'tab-page controls' });
        host.dataset.page = String(page);
        host.hidden = true;
        wrap.append(host);
      }
      return host;
    }
    return wrap.querySelector(':scope > .controls') || wrap;
  }

  function bound(c, event) { return (c.events || []).includes(event); }

  // The element of a control; the one that carries its name as id is the one the
  // operator uses (the input of an edit box, the box of a check box, ...).
  function build(c) {
    let wrap;
    let el;
    switch (c.kind) {
      case 'edit':
      case 'memo':
        wrap = make('label', { className: 'field' });
        wrap.append(make('span', { textContent: c.name }));
        el = c.kind === 'memo' ? make('textarea') : make('input', { type: 'text' });
        el.addEventListener('change', () => fire(c, 'change', el.value));
        wrap.append(el);
        break;
      case 'button':
        wrap = el = make('button', { type: 'button' });
        el.addEventListener('click', () => fire(c, 'click'));
        break;
      case 'check':
      case 'radio':
        wrap = make('label', { className: c.kind });
        el = make('input', { type: c.kind === 'check' ? 'checkbox' : 'radio', name: 'radio:' + (c.parent || '') });
        el.addEventListener('change', () => fire(c, 'click', c.kind === 'check' ? el.checked : true));
        wrap.append(el, make('span', { className: 'caption' }));
        break;
      case 'combo':
        wrap = make('label', { className: 'field' });
        wrap.append(make('span', { textContent: c.name }));
        if (bound(c, 'change')) {
          el = editableCombo(c, wrap);
        } else {
          el = make('select');
          el.addEventListener('change', () => fire(c, 'select', el.selectedIndex));
          wrap.append(el);
        }
        break;
      case 'list':
        wrap = el = make('table', { className: 'list' });
        el.append(make('thead'), make('tbody'));
        el.tBodies[0].addEventListener('click', (e) => {
          const row = e.target.closest('tr');
          if (row) fire(c, 'select', row.sectionRowIndex);
        });
        el.tBodies[0].addEventListener('dblclick', (e) => {
          const row = e.target.closest('tr');
          if (row && bound(c, 'dblclick')) fire(c, 'dblclick', row.sectionRowIndex);
        });
        el.tBodies[0].addEventListener('contextmenu', (e) => {
          const row = e.target.closest('tr');
          if (!row || !bound(c, 'rclick')) return;
          e.preventDefault();
          fire(c, 'rclick', row.sectionRowIndex);
        });
        break;
      case 'tabs':
        wrap = el = make('div', { className: 'tabs' });
        wrap.append(make('div', { className: 'tab-bar' }));
        break;
      case 'group':
        wrap = el = make('fieldset');
        wrap.append(make('legend'), make('div', { className: 'controls' }));
        break;
      case 'status':
        wrap = el = make('div', { className: 'status' });
        break;
      case 'log': {
        wrap = make('section', { className: 'log' });
        el = make('div', { className: 'log-lines' });
        wrap.append(make('h3', { textContent: c.name }), el);
        const log = logs.get(c.name);
        for (const line of log ? log.lines : []) el.append(make('div', { textContent: line.text }));
        break;
      }
      case 'progress':
        wrap = el = make('progress', { max: 100 });
        break;
      case 'picture':
        wrap = el = make('div', { className: 'picture' });
        break;
      case 'tree':
        wrap = el = make('div', { className: 'tree' });
        el.addEventListener('click', (e) => treeClick(c.window, c.name, el, e));
        break;
      default:
        wrap = el = make('span', { className: 'label' });
    }
    el.id = c.name;
    wrap.dataset.control = c.name;
    if (['label', 'picture', 'group'].includes(c.kind) && bound(c, 'click')) {
      el.addEventListener('click', (e) => { if (e.target === el || c.kind !== 'group') fire(c, 'click'); });
    }
    if (bound(c, 'key')) el.addEventListener('keydown', (e) => { if (e.key.length <= 32) fire(c, 'key', e.key); });
    if (c.kind !== 'list' && bound(c, 'rclick')) {
      el.addEventListener('contextmenu', (e) => { e.preventDefault(); fire(c, 'rclick'); });
    }
    fill(c, el, wrap);
    return wrap;
  }

  // A combo that takes typed text (the server binds its "change"): the text box the
  // operator types in, and beside it the list to choose from, which the server may refill
  // from the text. The browser's own suggestions (a datalist) are not used: they hide every
  // item that does not contain the typed text, and the server lists by rules of its own
  // (a name's reading, say). The text goes once typing pauses, or at once on Enter or on
  // leaving the box; the events of one combo reach the server one after the other, so a
  // list never comes back for an older text than the last one typed.
  function editableCombo(c, wrap) {
    const el = make('input', { type: 'text', autocomplete: 'off' });
    const list = make('select', { className: 'combo-list' });
    let queue = Promise.resolve();
    let timer = 0;
    const send = (event, value) => { queue = queue.then(() => fire(c, event, value)); };
    const typed = () => {
      clearTimeout(timer);
      if (el.value === el.dataset.sent) return;
      el.dataset.sent = el.value;
      send('change', el.value);
    };
    el.addEventListener('input', () => {
      clearTimeout(timer);
      timer = setTimeout(typed, TYPING_PAUSE);
    });
    el.addEventListener('change', typed);
    list.addEventListener('change', () => send('select', list.selectedIndex));
    wrap.append(el, list);
    return el;
  }

  function update(c) {
    const el = $(c.name);
    if (!el) return renderWindow();
    fill(c, el, el.closest('[data-control]') || el);
  }

  // Shows a control's state on its elements.
  function fill(c, el, wrap) {
    wrap.hidden = c.visible === false;
    wrap.title = c.hint || '';
    const disabled = c.enabled === false;
    switch (c.kind) {
      case 'edit':
      case 'memo':
        // Never overwrite what the operator is typing.
        if (document.activeElement !== el) el.value = c.text;
        el.placeholder = c.hint || '';
        el.disabled = disabled;
        break;
      case 'button':
        el.textContent = c.text || c.name;
        el.disabled = disabled;
        break;
      case 'check':
      case 'radio':
        el.checked = !!c.checked;
        el.disabled = disabled;
        wrap.querySelector('.caption').textContent = c.text || c.name;
        break;
      case 'combo': {
        let list = el;
        if (el.tagName === 'INPUT') {
          if (document.activeElement !== el) el.value = el.dataset.sent = c.text;
          el.disabled = disabled;
          list = wrap.querySelector(':scope > select.combo-list');
        }
        list.replaceChildren(...(c.items || []).map((item) => make('option', { textContent: item.text })));
        list.selectedIndex = c.selected;
        list.disabled = disabled;
        break;
      }
      case 'list': {
        const head = el.tHead;
        head.replaceChildren();
        const hr = head.insertRow();
        for (const col of c.columns || []) hr.append(make('th', { textContent: col }));
        const body = el.tBodies[0];
        body.replaceChildren();
        (c.rows || []).forEach((row, i) => {
          const tr = body.insertRow();
          if (i === c.selected) tr.className = 'selected';
          for (const cell of row) tr.insertCell().textContent = cell;
        });
        break;
      }
      case 'tabs': {
        const bar = el.querySelector(':scope > .tab-bar');
        bar.replaceChildren();
        const selected = c.selected < 0 ? 0 : c.selected;
        (c.items || []).forEach((item, i) => {
          const b = make('button', { type: 'button', textContent: item.text, className: i === selected ? 'current' : '' });
          b.disabled = disabled;
          b.addEventListener('click', () => fire(c, 'select', i));
          bar.append(b);
          hostOf(el, i);
        });
        for (const page of el.querySelectorAll(':scope > .tab-page')) page.hidden = Number(page.dataset.page) !== selected;
        break;
      }
      case 'group':
        el.querySelector(':scope > legend').textContent = c.text;
        break;
      case 'status':
        el.replaceChildren(...(c.parts || []).map((text, i) => {
          const part = make('span', { className: 'part', textContent: text });
          part.dataset.part = String(i);
          return part;
        }));
        break;
      case 'log':
        break;
      case 'progress':
        el.value = c.value || 0;
        break;
      case 'tree':
        fillTree(c, el);
        break;
      default:
        el.textContent = c.text;
    }
  }

  // ---- tree views ----

  // Which items are collapsed is the page's own; the server hears of each expand and
  // collapse (and may change the item's picture). A new content starts all expanded.
  const PICTURES = ['▸', '▾', '·', '◆'];

  function hasChildren(items, i) { return i + 1 < items.length && items[i + 1].depth > items[i].depth; }

  function fillTree(c, el) {
    const items = c.items || [];
    const shape = JSON.stringify(items.map((item) => [item.text, item.depth]));
    if (el.dataset.shape !== shape) {
      el.dataset.shape = shape;
      el.collapsed = new Set();
    }
    el.replaceChildren();
    let hiddenBelow = Infinity;  // items deeper than this are under a collapsed item
    items.forEach((item, i) => {
      if (item.depth <= hiddenBelow) hiddenBelow = Infinity;
      const row = make('div', { className: 'tree-item' + (i === c.selected ? ' selected' : '') });
      row.dataset.index = String(i);
      row.dataset.depth = String(item.depth);
      row.dataset.picture = String(item.picture);
      row.style.paddingLeft = (item.depth - 1) * 1.2 + 'em';
      row.hidden = item.depth > hiddenBelow;
      const toggle = make('span', { className: 'tree-toggle' });
      if (hasChildren(items, i)) toggle.textContent = el.collapsed.has(i) ? '+' : '−';
      row.append(toggle, make('span', { className: 'tree-picture', textContent: PICTURES[item.picture] || '' }),
                 make('span', { className: 'tree-text', textContent: item.text }));
      el.append(row);
      if (el.collapsed.has(i) && hiddenBelow === Infinity) hiddenBelow = item.depth;
    });
  }

  function treeClick(windowName, name, el, e) {
    const row = e.target.closest('.tree-item');
    const c = windowOf(windowName).controls.get(name);
    if (!row || !c || c.enabled === false) return;
    const i = Number(row.dataset.index);
    if (e.target.classList.contains('tree-toggle')) {
      if (!hasChildren(c.items || [], i)) return;
      const collapse = !el.collapsed.has(i);
      if (collapse) el.collapsed.add(i);
      else el.collapsed.delete(i);
      fillTree(c, el);
      const event = collapse ? 'collapse' : 'expand';
      if (bound(c, event)) fire(c, event, i);
      return;
    }
    fire(c, 'select', i);
  }

  // ---- live connection ----

  function setLink(up) {
    const link = $('console-link');
    link.textContent = up ? '已连接' : '未连接';
    link.className = up ? 'up' : 'down';
  }

  function connect() {
    const scheme = location.protocol === 'https:' ? 'wss://' : 'ws://';
    const ws = new WebSocket(scheme + location.host + base + 'ws');
    ws.addEventListener('open', () => setLink(true));
    ws.addEventListener('message', (m) => {
      let message;
      try {
        message = JSON.parse(m.data);
      } catch (e) {
        return;
      }
      if (message.type === 'state') applyState(message);
      else if (message.type === 'changes') applyChanges(message);
      else if (message.type === 'log') addLines(message.lines);
      else if (message.type === 'effects') runEffects(message.effects);
    });
    ws.addEventListener('close', () => {
      setLink(false);
      setTimeout(connect, 1000);
    });
  }

  $('console-close').addEventListener('click', closeCurrent);
  connect();
})();
