// Prints the keys panel of one program's page: the tables of that program's keys (and kvedit's
// tile codes) in docs/keys.md as HTML, so that the page and the documentation cannot disagree.
//   node web/keys_panel.mjs docs/keys.md kvedit
import {readFileSync} from 'node:fs';

const [keysPath, program] = process.argv.slice(2);
const lines = readFileSync(keysPath, 'utf8').split('\n');

// The tables under each heading line "**<name>**..." of the file.
const sections = {kvaplin: ['kvaplin'], kvedit: ['kvedit', "kvedit's tile codes"], obredit: ['obredit']};

const escape = (text) => text.replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;');
// Markdown within a cell: `code` and nothing else.
const cellHtml = (text) => escape(text.trim()).replace(/`([^`]+)`/g, '<code>$1</code>');
const cells = (line) => line.trim().replace(/^\|/, '').replace(/\|$/, '').split('|');

function table(name) {
  const start = lines.findIndex((line) => line.startsWith('**' + name + '**'));
  if (start < 0) throw new Error(`${keysPath} has no "**${name}**"`);
  const heading = lines[start].replace(/\*\*/g, '');
  let row = start + 1;
  while (row < lines.length && !lines[row].startsWith('|')) row++;
  const rows = [];
  for (; row < lines.length && lines[row].startsWith('|'); row++) {
    if (/^\|(\s*-+\s*\|)+\s*$/.test(lines[row])) continue;
    rows.push(cells(lines[row]));
  }
  if (rows.length < 2) throw new Error(`${keysPath} has no table under "**${name}**"`);
  const [head, ...body] = rows;
  return [
    `<h3>${cellHtml(heading)}</h3>`,
    '<table>',
    '<tr>' + head.map((cell) => `<th>${cellHtml(cell)}</th>`).join('') + '</tr>',
    ...body.map((cells) => '<tr>' + cells.map((cell) => `<td>${cellHtml(cell)}</td>`).join('') + '</tr>'),
    '</table>',
  ].join('\n');
}

if (!sections[program]) throw new Error(`no keys for "${program}"`);
process.stdout.write([`<details class="controls" id="keys" open><summary>The keys of ${program}</summary>`,
                      ...sections[program].map(table), '</details>', ''].join('\n'));
