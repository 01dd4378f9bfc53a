// End-to-end checks of the hit counter's programs behind a real web server.
//
// Lays out a test copy of the demo site (site/lay-out) with the fixture in
// tests/fixture/demo/, starts lighttpd on a free loopback port, and checks
// every request type of the viewer byte for byte against
// tests/expected/statsboard/ (pages the program tests check too), the builder,
// multipart posts made by curl, an error page and the counter; then drives
// Chromium through the builder's form and back to the viewer. Expected
// texts hold @TODAY@-style marks for the dates of the day the run happens,
// and end their lines in LF where the pages end them in CR LF.
import { spawn, spawnSync } from 'node:child_process';
import fs from 'node:fs';
import net from 'node:net';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import assert from 'node:assert/strict';

const here = path.dirname(fileURLToPath(import.meta.url));
const binDir = path.resolve(process.argv[2] ?? path.join(here, '..', 'build', 'bin'));
const artifacts = path.resolve(process.env.E2E_ARTIFACTS ?? path.join(here, 'artifacts'));

// ---- dates, as the programs write them (local time) ----

function dayKey(daysAgo) {
  const d = new Date();
  d.setHours(12, 0, 0, 0);
  d.setDate(d.getDate() - daysAgo);
  const two = (n) => String(n).padStart(2, '0');
  return `${d.getFullYear()}${two(d.getMonth() + 1)}${two(d.getDate())}`;
}
const slashed = (key) => `${key.slice(0, 4)}/${key.slice(4, 6)}/${key.slice(6, 8)}`;
const TODAY = dayKey(0);
const YESTERDAY = dayKey(1);

const DAYBEFORE = dayKey(2);
// The expected pages and the data fixture, shared with the program tests.
const expectedDir = path.join(here, '..', 'tests', 'expected', 'statsboard');
const fixtureDir = path.join(here, '..', 'tests', 'fixture', 'demo');

function fillDates(text) {
  return text
    .replaceAll('@TODAY_SLASHED@', slashed(TODAY))
    .replaceAll('@YESTERDAY_SLASHED@', slashed(YESTERDAY))
    .replaceAll('@DAYBEFORE_SLASHED@', slashed(DAYBEFORE))
    .replaceAll('@TODAY@', TODAY)
    .replaceAll('@YESTERDAY@', YESTERDAY)
    .replaceAll('@DAYBEFORE@', DAYBEFORE);
}

function expected(name) {
  return fillDates(fs.readFileSync(path.join(expectedDir, name), 'latin1')).replaceAll('\n', '\r\n');
}

// ---- a tiny runner: checks run in order, each passes or fails ----

const tally = { passed: 0, failed: 0 };

async function check(name, body) {
  try {
    await body();
    tally.passed++;
    console.log(`ok    ${name}`);
  } catch (error) {
    tally.failed++;
    console.log(`FAIL  ${name}\n${String(error?.stack ?? error).replace(/^/gm, '      ')}`);
  }
}

// Compares page texts and shows the first differing line when they differ.
function assertSamePage(actual, wanted, what) {
  if (actual === wanted) return;
  const a = actual.split('\r\n');
  const w = wanted.split('\r\n');
  let i = 0;
  while (i < a.length && i < w.length && a[i] === w[i]) i++;
  assert.fail(`${what}: first difference at line ${i + 1}\n  got:      ${JSON.stringify(a[i])}\n  expected: ${JSON.stringify(w[i])}`);
}

// ---- the server ----

function freePort() {
  return new Promise((resolve, reject) => {
    const probe = net.createServer();
    probe.once('error', reject);
    probe.listen(0, '127.0.0.1', () => {
      const { port } = probe.address();
      probe.close(() => resolve(port));
    });
  });
}

// lighttpd's own messages go to a file, shown when something fails.
async function startServer(siteDir) {
  const log = fs.openSync(path.join(siteDir, 'lighttpd.log'), 'a');
  const server = spawn('lighttpd', ['-D', '-f', path.join(siteDir, 'lighttpd.conf')], {
    stdio: ['ignore', log, log],
  });
  fs.closeSync(log);
  const exited = new Promise((resolve) => server.once('exit', resolve));
  return { server, exited };
}

async function waitUntilServing(base, exited) {
  let gone = false;
  exited.then(() => { gone = true; });
  for (let i = 0; i < 100 && !gone; i++) {
    try {
      await fetch(base + '/');
      return;
    } catch {
      await new Promise((r) => setTimeout(r, 100));
    }
  }
  throw new Error('lighttpd did not start serving');
}

// Lays out the test site: the demo's layout, then the fixture's data files.
function layOutSite(siteDir, port) {
  const layOut = spawnSync(path.join(here, '..', 'site', 'lay-out'), [binDir, siteDir, String(port)], {
    stdio: 'inherit',
  });
  if (layOut.status !== 0) throw new Error('site/lay-out failed');
  const cgiDir = path.join(siteDir, 'htdocs', 'cgi-bin');
  for (const name of ['PageRefs.txt', 'counter.txt', 'counter.log'])
    fs.writeFileSync(path.join(cgiDir, name), fillDates(fs.readFileSync(path.join(fixtureDir, name), 'latin1')), 'latin1');
  return cgiDir;
}

// ---- HTTP helpers ----

async function get(url, init) {
  const response = await fetch(url, init);
  const body = Buffer.from(await response.arrayBuffer()).toString('latin1');
  return { status: response.status, type: response.headers.get('content-type'), body };
}

// curl, for the multipart posts a browser form would send.
function curl(args) {
  const run = spawnSync('curl', ['-sS', '-o', '-', '-w', '\n%{http_code}', ...args], { encoding: 'latin1' });
  if (run.status !== 0) throw new Error(`curl failed: ${run.stderr}`);
  const cut = run.stdout.lastIndexOf('\n');
  return { status: Number(run.stdout.slice(cut + 1)), body: run.stdout.slice(0, cut) };
}

const FOOTER = expected('viewlog.html').split('\r\n').at(-2) + '\r\n';

// ---- the checks ----

async function viewerChecks(base) {
  const viewer = `${base}/cgi-bin/statsboard`;
  const views = [
    ['counter statistics with hourly table', '', 'counterstats.html'],
    ['whole visit log', '?reqtype=viewlog', 'viewlog.html'],
    ['day statistics of a given day', '?reqtype=daystat&day=20020315', 'daystat-20020315.html'],
    ['day statistics of today', '?reqtype=daystat', 'daystat-today.html'],
    ['visit log between two days', '?reqtype=daterange&startdate=20020315&enddate=20020315', 'daterange-20020315.html'],
    ['visit log of one visitor', '?reqtype=ipselect&ipaddr=192.0.2.7', 'ipselect-192.0.2.7.html'],
  ];
  for (const [what, query, file] of views) {
    await check(`viewer: ${what} (GET statsboard${query})`, async () => {
      const page = await get(viewer + query);
      assert.equal(page.status, 200);
      assert.match(page.type, /^text\/html/);
      assert.ok(page.body.endsWith(FOOTER), 'the page ends with the footer');
      assertSamePage(page.body, expected(file), 'page body');
    });
  }
  await check('viewer: a POST of a urlencoded form', async () => {
    const page = await get(viewer, {
      method: 'POST',
      headers: { 'content-type': 'application/x-www-form-urlencoded' },
      body: 'reqtype=ipselect&ipaddr=192.0.2.7',
    });
    assert.equal(page.status, 200);
    assertSamePage(page.body, expected('ipselect-192.0.2.7.html'), 'page body');
  });
  await check('viewer: a multipart post made by curl', () => {
    const page = curl(['-F', 'reqtype=viewlog', viewer]);
    assert.equal(page.status, 200);
    assertSamePage(page.body, expected('viewlog.html'), 'page body');
  });
  await check('viewer: a broken multipart body gives the error page', () => {
    const page = curl(['-H', 'Content-Type: multipart/form-data; boundary=XyZ', '--data-binary', 'no parts here', viewer]);
    assert.equal(page.status, 200);
    assert.ok(!page.body.includes('</BODY></HTML>'), 'no footer after the error page');
    assertSamePage(page.body, expected('error-mime.html'), 'page body');
  });
}

async function builderChecks(base, cgiDir) {
  const builder = `${base}/cgi-bin/tagbuilder`;
  const tag = (url, shown) =>
    `<img src="${url}"><br><blockquote></center><font face=verdana,arial,helv,helvetica size=-1` +
    ` color=#800000>&lt;img src=${shown}&gt;</font></blockquote>`;
  const chosen = '/cgi-bin/counter.exe?page=home&charlength=6&face=DejaVu+Sans&bold=off&align=center';
  const chosenShown = '/cgi-bin/counter.exe?page=home&charlength=6&<br>face=DejaVu+Sans&bold=off&align=center';

  await check('builder: default tag (GET tagbuilder)', async () => {
    const probe = await get(builder);
    assert.equal(probe.status, 200);
    assert.match(probe.type, /^text\/html/);
    const url = '/cgi-bin/counter.exe?page=sample';
    assert.ok(probe.body.includes(tag(url, url)), 'sample image and pasted tag');
    assert.ok(probe.body.includes('<option selected>on<option>off'));
    assert.ok(probe.body.includes('<option selected>right<option>center<option>left'));
  });
  await check('builder: tag with font choices, wrapped for display', async () => {
    const page = await get(`${builder}?page=home&face=DejaVu+Sans&bold=off&align=center&charlength=+6+`);
    assert.equal(page.status, 200);
    assert.ok(page.body.includes(tag(chosen, chosenShown)), 'sample image and pasted tag');
    assert.ok(page.body.includes('<option>on<option selected>off'));
    assert.ok(page.body.includes('<option>right<option selected>center<option>left'));
    assert.ok(page.body.includes('<option selected>DejaVu Sans\r\n'), 'the chosen face is selected');
  });
  await check('builder: a fixed style leaves the font fields out', async () => {
    const page = await get(`${builder}?page=about&style=3&face=DejaVu+Sans`);
    const url = '/cgi-bin/counter.exe?page=about&style=3';
    assert.ok(page.body.includes(tag(url, url)));
    assert.ok(!page.body.includes('<option selected>DejaVu Sans'));
  });
  await check('builder: multipart post by curl, with an uploaded file', () => {
    const upload = path.join(os.tmpdir(), `e2e-upload-${process.pid}.txt`);
    fs.writeFileSync(upload, 'uploaded --- content\r\nsecond line');
    try {
      const page = curl(['-F', 'page=home', '-F', 'face=DejaVu Sans', '-F', 'bold=off', '-F', 'align=center',
        '-F', 'charlength= 6 ', '-F', `notes=@${upload};filename=Notes.TXT`, builder]);
      assert.equal(page.status, 200);
      assert.ok(page.body.includes(tag(chosen, chosenShown)), 'same tag as the GET request');
      const saved = path.join(cgiDir, 'temp', '~cgifile.001');
      assert.equal(fs.readFileSync(saved, 'latin1'), 'uploaded --- content\r\nsecond line');
    } finally {
      fs.rmSync(upload, { force: true });
    }
  });
}

async function counterChecks(base, cgiDir) {
  await check('counter: counts the page and answers an SVG of the count', async () => {
    const image = await get(`${base}/cgi-bin/counter.exe?page=news&charlength=6&textcolor=%23800000`);
    assert.equal(image.status, 200);
    assert.equal(image.type, 'image/svg+xml');
    assert.match(image.body, /^<svg [^>]*width="\d+" height="\d+"/);
    assert.match(image.body, /<title>000006<\/title>/);
    assert.ok(!/<text|font-family/.test(image.body), 'the digits are drawn as outlines');
    assert.equal(fs.readFileSync(path.join(cgiDir, 'counter.txt'), 'latin1'), 'news=6\r\nhome=12\r\nabout=3\r\n');
    const log = fs.readFileSync(path.join(cgiDir, 'counter.log'), 'latin1');
    assert.match(log, new RegExp(`\\r\\n${TODAY}\\d{6} news;127\\.0\\.0\\.1;\\r\\n$`));
  });
  await check('counter: the viewer shows the new count', async () => {
    const page = await get(`${base}/cgi-bin/statsboard`);
    assert.ok(page.body.includes('<td width=25% align=right><font size=-1>6&nbsp;&nbsp;</td></tr>'));
    assert.ok(page.body.includes('Total Pages Viewed:</b>&nbsp;&nbsp;21&nbsp;&nbsp;'));
  });
  await check('server: data files and the form are not served', async () => {
    for (const file of ['counter.ini', 'counter.txt', 'counter.log', 'PageRefs.txt', 'counter/buildcounter.htm'])
      assert.equal((await get(`${base}/cgi-bin/${file}`)).status, 403, file);
  });
}

// Chromium (Debian's, headless) with a fresh profile of its own and no
// background connections, which this machine's closed network refuses.
// close() ends it and removes the profile.
async function openChromium() {
  const { chromium } = await import('playwright-core');
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'e2e-chromium-'));
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: '/usr/bin/chromium',
    headless: true,
    args: ['--headless', '--no-sandbox', '--disable-gpu', '--disable-background-networking',
      '--disable-component-update', '--disable-sync', '--no-first-run'],
  });
  const close = async () => {
    await context.close();
    fs.rmSync(profile, { recursive: true, force: true });
  };
  return { context, close };
}

// The builder's form in a real browser, the sample image drawn by the
// counter, and that visit found again in the viewer.
async function browserCheck(base, cgiDir) {
  const { context, close } = await openChromium();
  try {
    const page = context.pages()[0] ?? (await context.newPage());
    await check('browser: builder form, sample image, pasted tag, visit in the viewer', async () => {
      await page.goto(`${base}/cgi-bin/tagbuilder`);
      await page.fill('input[name=page]', 'browser');
      await page.selectOption('select[name=face]', { label: 'DejaVu Serif' });
      await page.selectOption('select[name=bold]', { label: 'off' });
      await page.selectOption('select[name=align]', { label: 'left' });
      await Promise.all([page.waitForNavigation(), page.click('[type=submit]')]);

      const sample = page.locator('img[src*="counter.exe?"]').first();
      await sample.waitFor();
      await page.waitForFunction((img) => img.complete, await sample.elementHandle());
      const src = await sample.getAttribute('src');
      assert.match(src, /^\/cgi-bin\/counter\.exe\?page=browser&/);
      for (const choice of ['face=DejaVu+Serif', 'bold=off', 'align=left'])
        assert.ok(src.split('&').includes(choice), `${choice} in ${src}`);
      assert.ok((await sample.evaluate((img) => img.naturalWidth)) > 0, 'the sample image was drawn');
      const pasted = await page.locator('font[color="#800000"]').first().textContent();
      assert.equal(pasted, `<img src=${src}>`, 'the pasted-tag text is the image URL');
      fs.mkdirSync(artifacts, { recursive: true });
      await page.screenshot({ path: path.join(artifacts, 'builder.png'), fullPage: true });

      const visits = () => fs.readFileSync(path.join(cgiDir, 'counter.log'), 'latin1')
        .split('\r\n').filter((line) => / browser;127\.0\.0\.1;$/.test(line));
      assert.equal(visits().length, 0, "the builder's sample is not counted");
      // The tag's image, seen from anywhere but the builder, counts.
      await page.goto(`${base}${src}`);
      const visit = visits();
      assert.equal(visit.length, 1, 'one visit logged for the image');
      const hour = Number(visit[0].slice(8, 10));
      const todayThatHour = fs.readFileSync(path.join(cgiDir, 'counter.log'), 'latin1')
        .split('\r\n').filter((line) => line.startsWith(TODAY) && Number(line.slice(8, 10)) === hour);
      const distinct = new Set(todayThatHour.map((line) => line.toLowerCase())).size;

      await page.goto(`${base}/cgi-bin/statsboard`);
      const row = page.locator('tr', { has: page.locator('td', { hasText: /^browser\s*$/ }) });
      assert.equal(await row.count(), 1, 'a row for the page in the counter table');
      assert.equal((await row.locator('td').nth(2).innerText()).trim(), '1');
      const hourRow = page.locator('tr', { has: page.locator('td', { hasText: new RegExp(`^${hour}:00 - ${hour + 1}:00`) }) });
      assert.equal((await hourRow.locator('td').nth(2).innerText()).trim(), String(distinct),
        `today's column for ${hour}:00 counts the visit`);
      await page.screenshot({ path: path.join(artifacts, 'viewer.png'), fullPage: true });
    });
  } finally {
    await close();
  }
}

// The builder's tag field, pasted into a page of the site: the same image
// URL as the sample, with every option, where the wrapped text keeps only
// what stands before its first line break.
async function pastedTagCheck(base) {
  const { context, close } = await openChromium();
  try {
    await context.grantPermissions(['clipboard-read', 'clipboard-write'], { origin: base });
    const page = context.pages()[0] ?? (await context.newPage());
    await check('browser: the tag field, copied and pasted into a page, keeps every option', async () => {
      const options = {
        page: 'pasted', charlength: '7', leadingchar: '*', bmp: 'sky.png', face: 'DejaVu Serif',
        ptsize: '14', textcolor: '#800000', bold: 'on', align: 'left', bgcolor: '#ffffcc', border: '2',
      };
      await page.goto(`${base}/cgi-bin/tagbuilder?${new URLSearchParams(options)}`);
      const src = await page.locator('.result img').first().getAttribute('src');
      assert.ok(src.length > 60, 'the URL is long enough to be wrapped');
      const field = page.locator('input#tag');
      assert.equal(await field.getAttribute('readonly'), '');
      assert.equal(await field.inputValue(), `<img src="${src}">`);

      await page.click('button#copy');
      const copied = await page.evaluate(() => navigator.clipboard.readText());
      assert.equal(copied, await field.inputValue(), 'Copy puts the field on the clipboard');

      await page.goto(`${base}/`);
      await page.evaluate((tag) => { document.body.innerHTML = `<p>Visits: ${tag}</p>`; }, copied);
      const pasted = page.locator('p img');
      await page.waitForFunction((img) => img.complete, await pasted.elementHandle());
      const pastedSrc = await pasted.getAttribute('src');
      assert.equal(pastedSrc, src, 'the pasted image has the sample image URL');
      const query = new URL(pastedSrc, base).searchParams;
      for (const [name, value] of Object.entries(options))
        assert.equal(query.get(name), value, `${name} in ${pastedSrc}`);
      assert.ok((await pasted.evaluate((img) => img.naturalWidth)) > 0, 'the pasted image was drawn');
    });
  } finally {
    await close();
  }
}

// ---- the dashboard ----

// RFC 4180: fields separated by ",", records by CR LF, a quoted field may
// hold commas, line ends and doubled quotes. Throws on a malformed text.
function parseCsv(text) {
  const records = [];
  let record = [];
  let field = '';
  let i = 0;
  const endField = () => { record.push(field); field = ''; };
  while (i < text.length) {
    if (text[i] === '"' && field === '') {
      for (i++; ; i++) {
        if (i >= text.length) throw new Error('unterminated quoted field');
        if (text[i] === '"' && text[i + 1] === '"') { field += '"'; i++; }
        else if (text[i] === '"') { i++; break; }
        else field += text[i];
      }
      if (i < text.length && text[i] !== ',' && text[i] !== '\r') throw new Error(`text after a quoted field at ${i}`);
    } else if (text[i] === ',') { endField(); i++; }
    else if (text[i] === '\r' && text[i + 1] === '\n') { endField(); records.push(record); record = []; i += 2; }
    else if (text[i] === '"' || text[i] === '\n' || text[i] === '\r') throw new Error(`bare ${JSON.stringify(text[i])} at ${i}`);
    else field += text[i++];
  }
  if (field !== '' || record.length > 0) { endField(); records.push(record); }
  return records;
}

const isoDay = (daysAgo) => { const k = dayKey(daysAgo); return `${k.slice(0, 4)}-${k.slice(4, 6)}-${k.slice(6, 8)}`; };

async function dashboardHttpChecks(base) {
  const dashboard = `${base}/cgi-bin/dashboard`;
  await check('dashboard: the overview page, its character set and its policy', async () => {
    const response = await fetch(dashboard);
    assert.equal(response.status, 200);
    assert.equal(response.headers.get('content-type'), 'text/html; charset=utf-8');
    const policy = response.headers.get('content-security-policy');
    assert.match(policy, /^default-src 'none'; style-src 'sha256-[A-Za-z0-9+/]+=*';/);
    assert.ok(!policy.includes('unsafe'), policy);
    const body = await response.text();
    assert.match(body, /^<!DOCTYPE html>\n<html lang="en">/);
    assert.ok(body.includes(`<rect class="v"`));
  });
  await check('dashboard: JSON and CSV exports of the overview', async () => {
    const from = isoDay(6), to = isoDay(0);
    const json = await fetch(`${dashboard}?from=${from}&to=${to}&format=json`);
    assert.equal(json.status, 200);
    assert.equal(json.headers.get('content-type'), 'application/json');
    assert.equal(json.headers.get('content-disposition'), `attachment; filename="dashboard-overview-${from}-to-${to}.json"`);
    const figures = JSON.parse(await json.text());
    assert.equal(figures.from, from);
    assert.equal(figures.days.length, 7);
    assert.equal(figures.days.reduce((sum, day) => sum + day.visits, 0), figures.visits);
    assert.equal(figures.hours.length, 24);
    assert.equal(figures.weekdays.length, 7);

    const csv = await fetch(`${dashboard}?from=${from}&to=${to}&format=csv`);
    assert.match(csv.headers.get('content-type'), /^text\/csv/);
    assert.equal(csv.headers.get('content-disposition'), `attachment; filename="dashboard-overview-${from}-to-${to}.csv"`);
    const rows = parseCsv(await csv.text());
    assert.deepEqual(rows[0], ['date', 'visits', 'visitors']);
    assert.deepEqual(rows.slice(1).map((row) => [row[0], Number(row[1]), Number(row[2])]),
      figures.days.map((day) => [day.date, day.visits, day.visitors]));
  });
  await check('dashboard: bad or reversed dates give a message, not a table', async () => {
    for (const query of ['?from=2026-02-30', `?from=${isoDay(0)}&to=${isoDay(3)}`, '?from=yesterday']) {
      const page = await get(dashboard + query);
      assert.equal(page.status, 400, query);
      assert.match(page.body, /<p class="message" role="alert">[^<]+<\/p>/, query);
      assert.ok(!page.body.includes('<table>'), query);
    }
  });
}

// The dashboard in Chromium at a phone's and a desktop's width, its
// period controls, a page's story and the downloads; then axe-core on both
// widths, in a context that lets its script past the page's policy.
async function dashboardBrowserChecks(base) {
  const { chromium } = await import('playwright-core');
  const browser = await chromium.launch({
    executablePath: '/usr/bin/chromium',
    args: ['--no-sandbox', '--disable-gpu', '--disable-background-networking', '--disable-component-update'],
  });
  const dashboard = `${base}/cgi-bin/dashboard`;
  const bars = (page) => page.locator('svg.daily rect.v').count();
  try {
    const context = await browser.newContext({ acceptDownloads: true });
    const page = await context.newPage();
    const blocked = [];
    page.on('console', (message) => { if (/Content.Security.Policy/i.test(message.text())) blocked.push(message.text()); });
    for (const width of [1280, 390]) {
      await check(`browser: dashboard at ${width} px: fits, one bar a day, styled under its policy`, async () => {
        await page.setViewportSize({ width, height: 900 });
        await page.goto(dashboard);
        assert.equal(await bars(page), 30);
        const fits = await page.evaluate(() => document.documentElement.scrollWidth <= document.documentElement.clientWidth);
        assert.ok(fits, 'no horizontal scrolling');
        const background = await page.evaluate(() => getComputedStyle(document.body).backgroundColor);
        assert.equal(background, 'rgb(244, 245, 248)', 'the style block applies');
        assert.deepEqual(blocked, [], 'nothing blocked by the policy');
        fs.mkdirSync(artifacts, { recursive: true });
        await page.screenshot({ path: path.join(artifacts, `dashboard-${width}.png`), fullPage: true });
      });
    }
    await check('browser: dashboard presets and date inputs change the period', async () => {
      await page.setViewportSize({ width: 1280, height: 900 });
      await page.goto(dashboard);
      await Promise.all([page.waitForNavigation(), page.click('nav.presets >> text=Last 7 days')]);
      assert.equal(await bars(page), 7);
      assert.equal(await page.locator('nav.presets strong').innerText(), 'Last 7 days');
      await page.fill('input[name=from]', isoDay(3));
      await page.fill('input[name=to]', isoDay(1));
      await Promise.all([page.waitForNavigation(), page.click('form button[type=submit]')]);
      assert.equal(await bars(page), 3);
      assert.ok(page.url().includes(`from=${isoDay(3)}`) && page.url().includes(`to=${isoDay(1)}`), page.url());
    });
    await check('browser: dashboard top page opens its story', async () => {
      await page.goto(dashboard);
      const link = page.locator('section[aria-labelledby=pages] tbody tr td a').first();
      const ref = await link.innerText();
      await Promise.all([page.waitForNavigation(), link.click()]);
      assert.equal(await page.locator('h2#story').innerText(), `Page ${ref}`);
      assert.equal(await bars(page), 30);
    });
    await check('browser: dashboard downloads parse as CSV and JSON', async () => {
      await page.goto(dashboard);
      const download = async (name) => {
        const [file] = await Promise.all([page.waitForEvent('download'), page.click(`section[aria-labelledby=export] a:text-is("${name}")`)]);
        return { name: file.suggestedFilename(), text: fs.readFileSync(await file.path(), 'utf8') };
      };
      const json = await download('JSON');
      assert.match(json.name, /^dashboard-overview-\d{4}-\d\d-\d\d-to-\d{4}-\d\d-\d\d\.json$/);
      const figures = JSON.parse(json.text);
      assert.equal(figures.days.length, 30);
      const csv = await download('CSV');
      assert.match(csv.name, /\.csv$/);
      const rows = parseCsv(csv.text);
      assert.equal(rows.length, 31);
      assert.equal(rows.slice(1).reduce((sum, row) => sum + Number(row[1]), 0), figures.visits);
    });
    await context.close();

    const axeContext = await browser.newContext({ bypassCSP: true });
    const axePage = await axeContext.newPage();
    const axePath = path.join(here, 'node_modules', 'axe-core', 'axe.min.js');
    for (const width of [1280, 390]) {
      for (const query of ['', '?view=visits', '?page=home', '?from=2026-02-30']) {
        await check(`browser: axe-core finds nothing serious on dashboard${query} at ${width} px`, async () => {
          await axePage.setViewportSize({ width, height: 900 });
          await axePage.goto(dashboard + query);
          await axePage.addScriptTag({ path: axePath });
          const results = await axePage.evaluate(() => window.axe.run(document, { resultTypes: ['violations'] }));
          const serious = results.violations.filter((v) => v.impact === 'serious' || v.impact === 'critical');
          assert.deepEqual(serious.map((v) => `${v.id}: ${v.help} (${v.nodes.map((n) => n.target).join(' ')})`), []);
        });
      }
    }
    await axeContext.close();
  } finally {
    await browser.close();
  }
}

// ---- main ----

const siteDir = fs.mkdtempSync(path.join(os.tmpdir(), 'hitcounter-e2e-'));
let running;
try {
  const port = await freePort();
  const base = `http://127.0.0.1:${port}`;
  const cgiDir = layOutSite(path.join(siteDir, 'site'), port);
  running = await startServer(path.join(siteDir, 'site'));
  await waitUntilServing(base, running.exited);
  console.log(`lighttpd serves the test site on ${base}`);
  await viewerChecks(base);
  await builderChecks(base, cgiDir);
  await counterChecks(base, cgiDir);
  await browserCheck(base, cgiDir);
  await pastedTagCheck(base);
  await dashboardHttpChecks(base);
  await dashboardBrowserChecks(base);
} catch (error) {
  tally.failed++;
  console.log(`FAIL  setting up: ${error?.stack ?? error}`);
} finally {
  if (running) {
    running.server.kill('SIGTERM');
    await running.exited;
    if (tally.failed > 0) process.stdout.write(fs.readFileSync(path.join(siteDir, 'site', 'lighttpd.log'), 'utf8'));
  }
  fs.rmSync(siteDir, { recursive: true, force: true });
}
console.log(`${tally.passed} passed, ${tally.failed} failed`);
process.exit(tally.failed === 0 ? 0 : 1);
