-- Neovim's own language client, headless, on a Japanese essay: the findings
-- appear where the text has them, move when a line is inserted above them,
-- and go when the text is mended; then a Markdown essay, checked by its
-- prose alone, a finding mended by the fix the server offers. Run by
-- neovim.sh; exits 0 when all held.
local verdax = os.getenv('VERDAX')
local file = os.getenv('ESSAY')
local markdown = os.getenv('ESSAY_MD')

local function finish(status, message)
  if message then io.stderr:write(message .. '\n') end
  vim.cmd((status == 0 and 'qall!') or ('cquit ' .. status))
end

local function expect(condition, what)
  if not condition then finish(1, 'neovim: ' .. what .. '\n' .. vim.inspect(vim.diagnostic.get(0))) end
end

vim.cmd('edit ' .. vim.fn.fnameescape(file))
local buf = vim.api.nvim_get_current_buf()
local client = vim.lsp.start_client({ cmd = { verdax, 'lsp' }, name = 'verdax', root_dir = vim.fn.fnamemodify(file, ':h'),
                                      flags = { debounce_text_changes = 20 } })
expect(client, 'the server did not start')
vim.lsp.buf_attach_client(buf, client)

-- The findings of the buffer, as Neovim holds them: line, byte column, rule.
local function findings()
  local found = {}
  for _, d in ipairs(vim.diagnostic.get(buf)) do
    table.insert(found, { d.lnum, d.col, d.code or (d.user_data and d.user_data.lsp and d.user_data.lsp.code) })
  end
  table.sort(found, function(a, b) return a[1] < b[1] or (a[1] == b[1] and a[2] < b[2]) end)
  return found
end
local function waitFor(test, what)
  expect(vim.wait(10000, function() return test(findings()) end, 20), what)
end
-- The byte column at which a text begins in a line of the buffer.
local function columnOf(line, text)
  return vim.api.nvim_buf_get_lines(buf, line, line + 1, false)[1]:find(text, 1, true) - 1
end

waitFor(function(f) return #f == 2 end, 'two findings were expected when the essay was opened')
local f = findings()
expect(f[1][1] == 1 and f[1][3] == 'length' and f[1][2] == 0, 'the long sentence at the start of line 2')
expect(f[2][1] == 2 and f[2][3] == 'style' and f[2][2] == columnOf(2, 'た。'), 'the style break at た on line 3')
print('opened: ' .. vim.inspect(f))

-- A title typed above them: every finding moves down a line.
vim.api.nvim_buf_set_lines(buf, 0, 0, false, { '𠮷野家の思い出' })
waitFor(function(f) return #f == 2 and f[1][1] == 2 and f[2][1] == 3 and f[2][2] == columnOf(3, 'た。') end,
        'the findings should move down a line')
print('a line above: ' .. vim.inspect(findings()))

-- The plain ending mended, then the long sentence cut short.
local line = vim.api.nvim_buf_get_lines(buf, 3, 4, false)[1]
vim.api.nvim_buf_set_lines(buf, 3, 4, false, { (line:gsub('来た。', '来ました。')) })
waitFor(function(f) return #f == 1 and f[1][3] == 'length' end, 'the style break should go')
vim.api.nvim_buf_set_lines(buf, 2, 3, false, { '短い文です。' })
waitFor(function(f) return #f == 0 end, 'every finding should go')
print('mended: ' .. vim.inspect(findings()))

-- The Markdown essay: the sentence wrapped across lines 3 and 4 is one, its
-- plain ending flagged; the kana of the link's target and of the code block
-- are no prose; the kana of the list item are.
vim.cmd('edit ' .. vim.fn.fnameescape(markdown))
buf = vim.api.nvim_get_current_buf()
expect(vim.bo[buf].filetype == 'markdown', 'the essay should be Markdown to Neovim')
vim.lsp.buf_attach_client(buf, client)
waitFor(function(f) return #f == 2 end, 'two findings were expected in the Markdown essay')
f = findings()
expect(f[1][1] == 3 and f[1][3] == 'style' and f[1][2] == columnOf(3, 'た。'), 'the style break at た on line 4')
expect(f[2][1] == 11 and f[2][3] == 'halfwidth-kana' and f[2][2] == columnOf(11, 'ﾃｽﾄ'), 'the kana of the list item')
print('Markdown opened: ' .. vim.inspect(f))

-- The kana's fix, as the client asks for it and applies it.
local d = vim.diagnostic.get(buf, { lnum = 11 })[1]
local answers = vim.lsp.buf_request_sync(buf, 'textDocument/codeAction', {
  textDocument = vim.lsp.util.make_text_document_params(buf),
  range = { start = { line = 11, character = d.col }, ['end'] = { line = 11, character = d.end_col } },
  context = { diagnostics = {} },
}, 10000)
local action = answers and answers[client] and answers[client].result and answers[client].result[1]
expect(action and action.title == '「テスト」にする', 'the fix of the kana should be offered')
vim.lsp.util.apply_workspace_edit(action.edit, 'utf-16')
expect(vim.api.nvim_buf_get_lines(buf, 11, 12, false)[1] == '- テストをします。', 'the fix should mend the list item')
waitFor(function(f) return #f == 1 and f[1][3] == 'style' end, 'the kana\'s finding should go')
print('Markdown mended: ' .. vim.inspect(findings()))
vim.lsp.stop_client(client)
finish(0)
