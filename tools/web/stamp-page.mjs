// Stamps a built page folder: lists the files the page fetches after its first frame (those
// under Resources/) in the folder's assets.json, then every file of the folder with its size
// and SHA-256, marking the ones the page needs to start (all but those under Resources/),
// and writes the folder's sw.js from the template with that list and a version made from it.
// A changed file gives a changed sw.js, which is how browsers learn of a new build.
// usage: node stamp-page.mjs PAGE_DIR SW_TEMPLATE
import { createHash } from 'node:crypto';
import { readdirSync, readFileSync, writeFileSync } from 'node:fs';
import { join, relative, sep } from 'node:path';

const [dir, template] = process.argv.slice(2);
if (!dir || !template) {
  console.error('usage: node stamp-page.mjs PAGE_DIR SW_TEMPLATE');
  process.exit(2);
}

function filesUnder(folder) {
  return readdirSync(folder, { withFileTypes: true }).flatMap((entry) => {
    const path = join(folder, entry.name);
    return entry.isDirectory() ? filesUnder(path) : [path];
  });
}

// What the page fetches after its first frame: the files under Resources/, listed for the
// page (web/page/assets.js) in assets.json, which it fetches before the game starts.
const later = [];
for (const path of filesUnder(dir).sort()) {
  const name = relative(dir, path).split(sep).join('/');
  if (!name.startsWith('Resources/')) continue;
  const bytes = readFileSync(path);
  later.push({ path: name, size: bytes.length,
    sha256: createHash('sha256').update(bytes).digest('hex') });
}
writeFileSync(join(dir, 'assets.json'), `${JSON.stringify({ files: later }, null, 1)}\n`);

const files = {};
for (const path of filesUnder(dir).sort()) {
  const name = relative(dir, path).split(sep).join('/');
  if (name === 'sw.js') continue;
  const bytes = readFileSync(path);
  files[name] = {
    size: bytes.length,
    sha256: createHash('sha256').update(bytes).digest('hex'),
    start: !name.startsWith('Resources/'),
  };
}
const version = createHash('sha256').update(JSON.stringify(files)).digest('hex').slice(0, 16);
const marker = /\/\*KIRO_BUILD\*\/.*\/\*KIRO_BUILD\*\//s;
const source = readFileSync(template, 'utf8');
if (!marker.test(source)) {
  console.error(`stamp-page: ${template} has no /*KIRO_BUILD*/ ... /*KIRO_BUILD*/ to fill`);
  process.exit(1);
}
writeFileSync(join(dir, 'sw.js'),
  source.replace(marker, () => `/*KIRO_BUILD*/ ${JSON.stringify({ version, files })} /*KIRO_BUILD*/`));
console.log(`stamp-page: ${dir}: build ${version}, ${Object.keys(files).length} files`);
