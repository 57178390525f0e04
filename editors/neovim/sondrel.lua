-- Float command files in Neovim 0.7 or later: the filetype `sondrel`, and
-- sondrel-lsp started for every buffer of that type, so that the float's
-- checks, hover, completion and quick fixes work as you type.
--
-- Put this file in ~/.config/nvim/plugin/ (or `:luafile` it from init.lua).
-- A file is a command file when it is a .txt file in a folder named
-- `commands` (at any depth), or when one of its first five lines is a
-- comment such as
--     // vim: ft=sondrel
-- which is read here even where 'modeline' is off (as it is for root).
-- sondrel-lsp must be on the PATH; set vim.g.sondrel_lsp_cmd to start
-- another, as in  vim.g.sondrel_lsp_cmd = { '/opt/sondrel/bin/sondrel-lsp' }.

local group = vim.api.nvim_create_augroup('sondrel', { clear = true })

local function has_modeline(buf)
  for _, line in ipairs(vim.api.nvim_buf_get_lines(buf, 0, 5, false)) do
    if line:match('^[/!;=].*%f[%w]vim?:.*%f[%w]ft=sondrel%f[%W]')
        or line:match('^[/!;=].*%f[%w]vim?:.*%f[%w]filetype=sondrel%f[%W]') then
      return true
    end
  end
  return false
end

vim.api.nvim_create_autocmd({ 'BufNewFile', 'BufRead' }, {
  group = group,
  pattern = '*.txt',
  callback = function(args)
    if args.file:match('/commands/') or args.file:match('^commands/') or has_modeline(args.buf) then
      vim.bo[args.buf].filetype = 'sondrel'
    end
  end,
})

-- One server for all command files of this Neovim; started again if it ends.
local client_id

-- Once the server has started on a buffer: completion with CTRL-X CTRL-O,
-- and the SBD message marks as code lenses (Neovim 0.7 has no inlay hints),
-- asked for again as the buffer changes.
local function on_attach(_, buf)
  vim.bo[buf].omnifunc = 'v:lua.vim.lsp.omnifunc'
  vim.api.nvim_create_autocmd({ 'BufEnter', 'InsertLeave', 'TextChanged' }, {
    group = group,
    buffer = buf,
    callback = function() vim.lsp.codelens.refresh() end,
  })
end

vim.api.nvim_create_autocmd('FileType', {
  group = group,
  pattern = 'sondrel',
  callback = function(args)
    if not client_id or vim.lsp.client_is_stopped(client_id) then
      client_id = vim.lsp.start_client({
        name = 'sondrel-lsp',
        cmd = vim.g.sondrel_lsp_cmd or { 'sondrel-lsp' },
        root_dir = vim.fn.fnamemodify(vim.api.nvim_buf_get_name(args.buf), ':p:h'),
        on_attach = on_attach,
      })
    end
    if client_id then
      vim.lsp.buf_attach_client(args.buf, client_id)
    end
  end,
})
