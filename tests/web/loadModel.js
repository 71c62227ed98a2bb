// Loads the built web/model.js the way node loads any CommonJS script.
const path = require('node:path');

const modelPath = path.join(__dirname, '..', '..', 'web', 'model.js');

let loading;
function loadModel() {
  if (!loading) loading = require(modelPath)();
  return loading;
}

module.exports = { loadModel, modelPath };
