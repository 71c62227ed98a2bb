// The one bundling recipe, shared by scripts/bundle-page and the page tests:
// prints the bundled web/src/main.js to standard output.
const path = require('node:path');
const esbuild = require('esbuild');

function bundlePage() {
  const result = esbuild.buildSync({
    entryPoints: [path.join(__dirname, '..', 'web', 'src', 'main.js')],
    bundle: true,
    format: 'iife',
    target: 'es2020',
    charset: 'ascii',
    legalComments: 'none',
    write: false,
    banner: { js: '// Built from web/src by scripts/bundle-page; edit the sources, not this file.' },
  });
  return result.outputFiles[0].text;
}

if (require.main === module) process.stdout.write(bundlePage());

module.exports = { bundlePage };
