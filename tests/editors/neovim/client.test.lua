-- Neovim's own LSP client against sondrel-lsp, set up by
-- editors/neovim/sondrel.lua exactly as a user's Neovim is:
--   nvim --headless -u editors/neovim/sondrel.lua -c 'luafile THIS-FILE'
-- It opens an example with a mistyped mnemonic, waits for its diagnostics and
-- compares them with sondrel-lint's, shows the hover of a mnemonic, takes
-- the quick fix and checks the buffer. Each wait is for a condition, with a
-- ceiling far above what it takes on a loaded machine.
-- What it saw is the transcript the README's Editors section shows, and
-- must stay so.
-- Environment: SONDREL_LINT, SONDREL_EXAMPLES_DIR, SONDREL_README,
-- SONDREL_TRANSCRIPT (a file to write what was seen to).

local ceiling_ms = 120000
local lint = assert(os.getenv('SONDREL_LINT'), 'SONDREL_LINT names sondrel-lint')
local examples = assert(os.getenv('SONDREL_EXAMPLES_DIR'), 'SONDREL_EXAMPLES_DIR names the examples')
local transcript = {}

local function say(line)
  table.insert(transcript, line)
end

local function wait_for(what, condition)
  if not vim.wait(ceiling_ms, condition, 20) then
    error('no ' .. what .. ' within ' .. ceiling_ms / 1000 .. ' s', 2)
  end
end

local function expect_equal(actual, expected, what)
  if not vim.deep_equal(actual, expected) then
    error(what .. ': expected ' .. vim.inspect(expected) .. ', got ' .. vim.inspect(actual), 2)
  end
end

local function run(argv)
  local output = vim.fn.system(argv)
  return output
end

local function lint_json(path)
  return vim.fn.json_decode(run({ lint, '--format', 'json', path })).files[1].diagnostics
end

local function copy(from, to)
  vim.fn.mkdir(vim.fn.fnamemodify(to, ':h'), 'p')
  vim.fn.writefile(vim.fn.readfile(from, 'b'), to, 'b')
end

local function floating_window_text()
  for _, win in ipairs(vim.api.nvim_list_wins()) do
    if vim.api.nvim_win_get_config(win).relative ~= '' then
      return table.concat(vim.api.nvim_buf_get_lines(vim.api.nvim_win_get_buf(win), 0, -1, false), '\n')
    end
  end
  return nil
end

local function main()
  local dir = vim.fn.tempname()
  local file = dir .. '/commands/next.txt'
  copy(examples .. '/rejections/unknown_mnemonic.txt', file)

  vim.cmd('edit ' .. vim.fn.fnameescape(file))
  local buf = vim.api.nvim_get_current_buf()
  expect_equal(vim.bo[buf].filetype, 'sondrel', 'the filetype of a .txt file in a commands folder')

  -- The diagnostics, as sondrel-lint finds them on the same bytes.
  wait_for('diagnostics', function() return #vim.diagnostic.get(buf) > 0 end)
  local seen = {}
  for _, d in ipairs(vim.diagnostic.get(buf)) do
    local code = d.code or (d.user_data and d.user_data.lsp and d.user_data.lsp.code)
    table.insert(seen, { d.lnum + 1, d.col + 1, d.end_col + 1, d.severity, code, d.message })
    say(string.format('next.txt:%d:%d: %s: %s [%s]', d.lnum + 1, d.col + 1,
      d.severity == vim.diagnostic.severity.ERROR and 'error' or 'warning', d.message, code))
  end
  local expected = {}
  for _, d in ipairs(lint_json(file)) do
    table.insert(expected, { d.line, d.column, d.end_column,
      d.severity == 'error' and vim.diagnostic.severity.ERROR or vim.diagnostic.severity.WARN, d.code, d.message })
  end
  expect_equal(seen, expected, 'the diagnostics')
  local typo = seen[1]
  local typo_line = vim.api.nvim_buf_get_lines(buf, typo[1] - 1, typo[1], false)[1]

  -- Where each SBD message starts, as the code lens above its first line.
  local plan = vim.fn.json_decode(run({ lint, '--format', 'json', '--plan', file })).files[1].plan
  vim.lsp.codelens.refresh()
  wait_for('code lenses', function() return #vim.lsp.codelens.get(buf) > 0 end)
  local lenses = vim.lsp.codelens.get(buf)
  table.sort(lenses, function(a, b) return a.range.start.line < b.range.start.line end)
  expect_equal(#lenses, #plan, 'one code lens per SBD message')
  for i, lens in ipairs(lenses) do
    local title = lens.command and lens.command.title or ''
    say(string.format('code lens on line %d: %s', lens.range.start.line + 1, title))
    expect_equal(lens.range.start.line + 1, plan[i].lines[1], 'the line of code lens ' .. i)
    if not title:find(plan[i].bytes .. ' of 270', 1, true) then
      error('code lens ' .. i .. ' does not give the message\'s ' .. plan[i].bytes .. ' bytes: ' .. title)
    end
  end

  -- Hover on the mnemonic of the line before: its catalogue entry.
  local catalogue = vim.fn.json_decode(run({ lint, '--commands=PFD', '--format', 'json' }))
  local help = catalogue.commands[1].help
  vim.api.nvim_win_set_cursor(0, { typo[1] - 1, 1 })
  vim.lsp.buf.hover()
  wait_for('hover window', function() return floating_window_text() ~= nil end)
  local hover = floating_window_text()
  say('hover on PFD: ' .. hover:gsub('\n.*', ''))
  if not hover:find(help, 1, true) then
    error('the hover on PFD does not hold its help text ' .. vim.inspect(help) .. ':\n' .. hover)
  end
  vim.cmd('wincmd p')

  -- The quick fix for the typo, chosen from the code actions as a user would.
  vim.api.nvim_win_set_cursor(0, { typo[1], 0 })
  local offered = {}
  vim.ui.select = function(items, opts, on_choice)
    for i, item in ipairs(items) do
      local title = opts.format_item and opts.format_item(item) or tostring(item)
      table.insert(offered, title)
      if title:find('PTO', 1, true) then
        on_choice(item, i)
        return
      end
    end
    on_choice(nil, nil)
  end
  vim.lsp.buf.code_action()
  wait_for('quick fix applied', function()
    return vim.api.nvim_buf_get_lines(buf, typo[1] - 1, typo[1], false)[1] ~= typo_line
  end)
  say('code actions: ' .. table.concat(offered, ' | '))
  local fixed = vim.api.nvim_buf_get_lines(buf, typo[1] - 1, typo[1], false)[1]
  say('line ' .. typo[1] .. ' after the fix: ' .. fixed)
  expect_equal(fixed, (typo_line:gsub('^PTX', 'PTO')), 'the line after the quick fix')
  wait_for('diagnostics cleared after the fix', function() return #vim.diagnostic.get(buf) == 0 end)

  -- Any other .txt file is left as it was.
  local notes = dir .. '/notes.txt'
  vim.fn.writefile({ 'MPS 2', '// vim: ft=text' }, notes)
  vim.cmd('edit ' .. vim.fn.fnameescape(notes))
  expect_equal(vim.bo.filetype, 'text', 'the filetype of another .txt file')

  -- A file elsewhere is a command file by its first line.
  local other = dir .. '/plan.txt'
  vim.fn.writefile({ '// vim: ft=sondrel', 'MPS 2' }, other)
  vim.cmd('edit ' .. vim.fn.fnameescape(other))
  expect_equal(vim.bo.filetype, 'sondrel', 'the filetype of a file with a modeline')
  wait_for('the client attached to the second file', function() return #vim.lsp.buf_get_clients(0) == 1 end)
end

-- The first fenced block of the README's Editors section.
local function readme_transcript(readme)
  local lines, inside, seen_section = {}, false, false
  for _, line in ipairs(vim.fn.readfile(readme)) do
    if line == '## Editors' then
      seen_section = true
    elseif seen_section and line:match('^```') then
      if inside then
        return lines
      end
      inside = true
    elseif inside then
      table.insert(lines, line)
    end
  end
  error('the README has no transcript in its Editors section')
end

local ok, failure = xpcall(function()
  main()
  local readme = os.getenv('SONDREL_README')
  if readme then
    expect_equal(transcript, readme_transcript(readme), 'what Neovim showed against the README\'s transcript')
  end
end, debug.traceback)
local out = os.getenv('SONDREL_TRANSCRIPT')
if out then
  vim.fn.writefile(transcript, out)
end
io.stdout:write(table.concat(transcript, '\n') .. '\n')
if not ok then
  io.stderr:write(failure .. '\n')
  vim.cmd('cquit 1')
end
vim.cmd('qall!')
