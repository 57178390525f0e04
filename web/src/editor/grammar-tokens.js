// The command-file grammar the editor extensions colour by (a TextMate
// grammar of match rules), read as a TextMate engine reads it: at each
// point of a line, the rule whose match begins first wins, the earlier
// rule on a tie; its match takes the rule's scope and each capture its
// own. The same grammar file colours the page and the other editors, so
// that the page's colours follow any change to it.

// The grammar's rules in order, each include replaced by the rules it
// names.
function rulesOf(patterns, repository) {
  const rules = [];
  for (const pattern of patterns) {
    if (pattern.include) {
      const named = repository[pattern.include.replace(/^#/, "")];
      if (!named) throw new Error(`the grammar has no rule ${pattern.include}`);
      rules.push(...rulesOf(named.patterns ?? [named], repository));
    } else if (pattern.patterns) {
      rules.push(...rulesOf(pattern.patterns, repository));
    } else if (pattern.match !== undefined) {
      rules.push({
        regex: new RegExp(pattern.match, "dg"),
        name: pattern.name ?? null,
        captures: Object.entries(pattern.captures ?? {}).map(([group, { name }]) => ({ group: Number(group), name })),
      });
    } else {
      throw new Error("the grammar has a rule that is neither a match nor an include");
    }
  }
  return rules;
}

// The earliest match of any rule at or after `at`.
function firstMatch(rules, line, at) {
  let best = null;
  for (const rule of rules) {
    rule.regex.lastIndex = at;
    const match = rule.regex.exec(line);
    if (match && (!best || match.index < best.match.index)) best = { rule, match };
  }
  return best;
}

// A tokenizer for `grammar`: given a line (without its line break), the
// pieces that have a scope, in order, as { from, to, scope }, each with
// its innermost scope, and none for the text between them.
export function grammarTokenizer(grammar) {
  const rules = rulesOf(grammar.patterns, grammar.repository ?? {});
  return (line) => {
    const pieces = [];
    let at = 0;
    while (at <= line.length) {
      const found = firstMatch(rules, line, at);
      if (!found) break;
      const { rule, match } = found;
      const start = match.index;
      const end = start + match[0].length;
      // Scopes from the outermost in: the rule's over the whole match,
      // each capture's over its group.
      const layers = [];
      if (rule.name) layers.push({ from: start, to: end, scope: rule.name });
      for (const { group, name } of rule.captures) {
        const range = match.indices[group];
        if (range && range[1] > range[0]) layers.push({ from: range[0], to: range[1], scope: name });
      }
      const cuts = [...new Set(layers.flatMap((l) => [l.from, l.to]))].sort((a, b) => a - b);
      for (let i = 0; i + 1 < cuts.length; ++i) {
        const from = cuts[i];
        const to = cuts[i + 1];
        const inner = layers.findLast((l) => l.from <= from && to <= l.to);
        if (!inner) continue;
        const last = pieces.at(-1);
        if (last && last.to === from && last.scope === inner.scope) last.to = to;
        else pieces.push({ from, to, scope: inner.scope });
      }
      at = end > at ? end : at + 1;
    }
    return pieces;
  };
}

// The classes the page's editor gives each kind of scope, by the scope's
// start: a scope takes the class of its longest start listed here.
export const SCOPE_CLASSES = [
  ["comment", "cm-sondrel-comment"],
  ["punctuation.definition.comment", "cm-sondrel-comment"],
  ["punctuation.definition.heading", "cm-sondrel-comment"],
  ["markup.heading", "cm-sondrel-heading"],
  ["keyword.other.mnemonic", "cm-sondrel-mnemonic"],
  ["constant.numeric", "cm-sondrel-number"],
  ["invalid.illegal", "cm-sondrel-invalid"],
  ["punctuation.separator", "cm-sondrel-separator"],
];

// The class of `scope`, or null when none is listed for it.
export function scopeClass(scope) {
  let best = null;
  for (const [start, name] of SCOPE_CLASSES) {
    if ((scope === start || scope.startsWith(`${start}.`)) && (!best || start.length > best[0].length)) best = [start, name];
  }
  return best?.[1] ?? null;
}
