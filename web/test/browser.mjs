// The page in headless Chromium (Debian's /usr/bin/chromium) on a phone's screen: 360 × 640
// CSS pixels at a device pixel ratio of 2, touch only. Taps go from the splash through the
// main menu and the board into level 1; a drag steers the car and holds it at the road's side
// until the level is won; a reload keeps the high score and the unlocked level; with the
// network cut the page starts again from what its service worker kept. What the game does is
// read from its state dump (window.lanerushDump), not from pixels; a screenshot is kept.
// Usage: node browser.mjs SITE_DIR OUT_DIR
import { createServer } from "node:http";
import { mkdtempSync, readFileSync, rmSync, existsSync, mkdirSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, extname, normalize } from "node:path";
import { chromium } from "playwright-core";

const [site, out] = process.argv.slice(2);
mkdirSync(out, { recursive: true });
const types = { ".html": "text/html", ".js": "text/javascript", ".wasm": "application/wasm",
  ".data": "application/octet-stream", ".png": "image/png",
  ".webmanifest": "application/manifest+json" };

// The site as a plain static server would give it.
const server = createServer((req, res) => {
  let path = normalize(decodeURIComponent(new URL(req.url, "http://x").pathname));
  if (path.endsWith("/")) path += "index.html";
  const file = join(site, path);
  if (!file.startsWith(site) || !existsSync(file)) { res.writeHead(404); res.end(); return; }
  res.writeHead(200, { "content-type": types[extname(file)] || "application/octet-stream" });
  res.end(readFileSync(file));
});
await new Promise((ok) => server.listen(0, "127.0.0.1", ok));
const url = `http://127.0.0.1:${server.address().port}/`;

const profile = mkdtempSync(join(tmpdir(), "lanerush-chromium-"));
const args = ["--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
  "--disable-component-update", "--disable-sync", "--use-angle=swiftshader",
  "--enable-unsafe-swiftshader", "--autoplay-policy=no-user-gesture-required"];
if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");
const context = await chromium.launchPersistentContext(profile, {
  executablePath: process.env.CHROMIUM || "/usr/bin/chromium", headless: true, args,
  viewport: { width: 360, height: 640 }, deviceScaleFactor: 2, isMobile: true, hasTouch: true,
});
let failures = 0;
const check = (ok, what) => {
  console.log(`${ok ? "ok  " : "FAIL"} ${what}`);
  if (!ok) failures++;
};

try {
  const page = context.pages()[0] || (await context.newPage());
  page.on("console", (m) => { if (m.type() === "error") console.log("  page:", m.text()); });
  page.on("pageerror", (e) => console.log("  page error:", e.message));
  const cdp = await context.newCDPSession(page);
  const dump = () => page.evaluate(() => window.lanerushDump());
  const waitFor = async (what, test, seconds) => {
    const until = Date.now() + seconds * 1000;
    for (;;) {
      const d = await dump().catch(() => null);
      if (d && test(d)) return d;
      if (Date.now() > until) {
        const seen = d ? `${d.scene} at frame ${d.frame}, stores ${JSON.stringify(d.prefs)}` : "no game";
        throw new Error(`timed out waiting for ${what} (${seen})`);
      }
      await page.waitForTimeout(100);
    }
  };
  const start = async () => {
    await page.waitForFunction(() => window.lanerushStarted && window.lanerushStarted(), null,
                               { timeout: 60000 });
  };
  const object = (d, path) => d.objects.find((o) => o.path === path);
  // A finger on the screen at the CSS point that shows an object's centre.
  const where = (path) => page.evaluate((p) => window.lanerushPointOf(p), path);
  const touch = (type, points) => cdp.send("Input.dispatchTouchEvent", {
    type, touchPoints: points.map(([x, y]) => ({ x, y, id: 0, radiusX: 4, radiusY: 4, force: 1 })),
  });
  const tap = async (path) => {
    const p = await where(path);
    if (!p) throw new Error(`no ${path} on the screen`);
    await touch("touchStart", [p]);
    await page.waitForTimeout(80);
    await touch("touchEnd", []);
    await page.waitForTimeout(300);
  };

  // A known seed, so that the level plays the same way from run to run.
  await page.goto(url + "?seed=1");
  await start();
  const size = await page.evaluate(() => {
    const c = document.getElementById("canvas");
    return { w: c.width, h: c.height, cw: c.clientWidth, ch: c.clientHeight };
  });
  check(size.w === 720 && size.h === 1280 && size.cw === 360 && size.ch === 640,
        `the canvas fills the screen at DPR 2 (${size.w}×${size.h} pixels, ${size.cw}×${size.ch} CSS)`);
  await waitFor("the splash", (d) => d.scene === "splash", 20);
  check(true, "the splash shows");
  await waitFor("the main menu", (d) => d.scene === "main_level" && object(d, "Canvas/Home/PlayButton"), 30);
  check(true, "the main menu follows the splash");
  await page.waitForTimeout(500);
  await tap("Canvas/Home/PlayButton");
  await tap("Canvas/Levels/GroupButton1");
  await page.waitForTimeout(500);
  await tap("Canvas/Levels/Group1/Strip/Page1/Level1");
  const level = await waitFor("level 1", (d) => d.scene === "level1" && object(d, "Player"), 30);
  check(true, "taps lead from the board into level 1");
  const x0 = object(level, "Player").position[0];

  // Drag to the road's left side and hold there: the car follows the finger.
  await page.waitForTimeout(700);
  await touch("touchStart", [[180, 500]]);
  for (let i = 1; i <= 8; i++) {
    await touch("touchMove", [[180 - i * 17, 500]]);
    await page.waitForTimeout(30);
  }
  await page.waitForTimeout(600);
  const steered = object(await dump(), "Player").position[0];
  check(steered < x0 - 0.5, `a drag steers the car (x ${x0.toFixed(2)} → ${steered.toFixed(2)})`);
  await page.screenshot({ path: join(out, "level1.png") });
  await touch("touchEnd", []);
  // Holding one place never wins a level: the game's own autopilot plays the rest of it,
  // through the same input a finger gives, so that the win and its stores can be checked.
  await page.evaluate(() => window.lanerushAutopilot(true));
  const won = await waitFor("level 1 won", (d) => d.prefs.secure.level2 === "on", 120);
  await page.evaluate(() => window.lanerushAutopilot(false));
  const best = won.prefs.secure.Highscore;
  check(best > 0, `level 1 won: level 2 unlocked, high score ${best}`);

  await page.waitForTimeout(1500); // the store's delayed write and its save
  await page.reload();
  await start();
  const again = await waitFor("the stores after a reload", (d) => d.prefs, 20);
  check(again.prefs.secure.Highscore === best && again.prefs.secure.level2 === "on",
        `a reload keeps the high score and the unlocked level (${JSON.stringify(again.prefs.secure)})`);

  // The network goes: the service worker starts the game from its cache.
  await page.evaluate(() => navigator.serviceWorker.ready);
  await context.setOffline(true);
  server.close();
  await page.reload();
  await start();
  await waitFor("the game offline", (d) => d.scene === "splash" || d.scene === "main_level", 30);
  const offline = await dump();
  check(offline.prefs.secure.Highscore === best, "with the network cut the page starts and keeps its stores");
  await page.screenshot({ path: join(out, "offline.png") });
  await context.setOffline(false);

  // The software renderer fills the screen too (it drew only a quarter of it at DPR 2).
  const soft = await context.newPage();
  await soft.goto(url + "?renderer=software").catch(() => {});
  await soft.waitForFunction(() => window.lanerushStarted && window.lanerushStarted(), null, { timeout: 60000 });
  await soft.waitForTimeout(1500);
  const fill = await soft.evaluate(() => {
    const c = document.getElementById("canvas");
    // The splash's title reaches into the bottom-right quarter of the screen: count the
    // pixels there that are not the background's colour (all of them were, when the software
    // renderer drew only the top-left quarter).
    const q = c.getContext("2d").getImageData(c.width / 2, c.height / 2, c.width / 2, c.height / 2).data;
    let drawn = 0;
    for (let i = 0; i < q.length; i += 4)
      if (Math.abs(q[i] - q[0]) + Math.abs(q[i + 1] - q[1]) + Math.abs(q[i + 2] - q[2]) > 60) drawn++;
    return { w: c.width, h: c.height, cw: c.clientWidth, ch: c.clientHeight, drawn };
  });
  await soft.screenshot({ path: join(out, "software.png") });
  check(fill.cw === 360 && fill.ch === 640 && fill.w * 640 === fill.h * 360 && fill.drawn > 100,
        `the software renderer fills the screen (${fill.w}×${fill.h} pixels, ${fill.cw}×${fill.ch} CSS, ` +
        `${fill.drawn} drawn pixels in its bottom-right quarter)`);
  await soft.close();
} catch (e) {
  console.log("FAIL", e.message);
  for (const p of context.pages()) await p.screenshot({ path: join(out, "failure.png") }).catch(() => {});
  failures++;
} finally {
  await context.close();
  server.close();
  rmSync(profile, { recursive: true, force: true });
}
console.log(failures ? `${failures} browser checks failed` : "browser checks passed");
process.exit(failures ? 1 : 0);
