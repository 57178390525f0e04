// The editor's language features in the engine's worker: hover,
// completion, quick fixes and where each SBD message begins, answered by
// the engine module's language service for the text as it stood when the
// editor asked. The editor asks over the port it talks to the engine
// over, so that each question comes after the edits made before it, and
// is answered over a port of its own (see editor/language-features.js).
const decoder = new TextDecoder("utf-8");

let answers = null;
const questions = [];
// The bytes of the latest text asked about, taken once for all the
// questions about it, and the bytes the engine's service holds.
let taken = { version: -1, bytes: null, crlfFolded: false };
let opened = null;

// Takes a question (or, first, the port to answer over) for the text
// `state` holds now; `bytesOf` gives that text's bytes as the engine checks
// them.
export function askService(data, state, bytesOf) {
  if (data.port) {
    answers = data.port;
    return;
  }
  if (taken.version !== state.version) {
    taken = { version: state.version, bytes: bytesOf(), crlfFolded: state.format?.lineEnds === "crlf" };
  }
  questions.push({ ...data, text: taken });
}

// Answers the oldest question waiting, if any; whether it did.
export function answerService(engine) {
  const question = questions.shift();
  if (!question) return false;
  const { exports } = engine;
  if (opened !== question.text) {
    const { bytes, crlfFolded } = question.text;
    const pointer = engine.copyIn(bytes, false);
    try {
      exports.sondrel_service_open(pointer, bytes.length, crlfFolded ? 1 : 0);
    } finally {
      exports.sondrel_free(pointer);
    }
    opened = question.text;
  }
  const { id, method, from = 0, to = 0 } = question;
  if (method === "hover") exports.sondrel_service_hover(from);
  else if (method === "completion") exports.sondrel_service_completion(from);
  else if (method === "codeActions") exports.sondrel_service_code_actions(from, to);
  else exports.sondrel_service_message_marks();
  const data = exports.sondrel_service_result_data();
  const size = exports.sondrel_service_result_size();
  const result = JSON.parse(decoder.decode(new Uint8Array(exports.memory.buffer, data, size)));
  answers?.postMessage({ id, result });
  return true;
}
