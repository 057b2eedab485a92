/*
 * Supplies the page's inline stylesheet and script as raw string literals, returned as views that
 * stay valid for the whole program. The page writer hashes these exact bytes for its content
 * security policy and also embeds them, so any edit here changes both the hash and the embedded
 * text. The stylesheet keys its rules on the classes and attributes the writer emits: overview
 * parts, badges f0 to f6, plot labels and data-sort headers. The script reads the data-row,
 * data-rate, data-channel, data-name and data-alarm attributes that the writer puts on every
 * listed row, and it reads the numbers tables in each channel's details.
 */
#include "view/page_assets.hpp"

namespace statsstats::view {

// Colours: the Okabe-Ito palette, told apart with every common colour vision deficiency; the
// extremes are told apart by shape as well (a triangle up, a triangle down). A channel's details
// and each part of the overview are laid out only as they come near the screen
// (content-visibility): a page of many rows shows its top at once. The overview's parts are
// tables of fixed columns, which line up from part to part. A text of the log is set apart from the
// text around it (unicode-bidi: isolate), so that a direction control it leaves open reorders
// nothing else.
std::string_view pageStyle() {
    // The dark-scheme query overrides only some tokens; --f1 to --f4 and --f6 keep their light
    // values in both schemes. Rules under .js, a class the script adds, turn on the sticky
    // controls and the pointer on sortable headers, so a page without script shows no controls
    // that would do nothing. The print rules set a landscape page, switch content-visibility back
    // to visible so every part prints, and start each channel on its own page. The overview's
    // first four columns have fixed widths, and the chart columns share what is left of the
    // table's width.
    return R"css(
:root{color-scheme:light dark;--bg:#fff;--fg:#1c2127;--muted:#5c6672;--line:#d8dde3;--panel:#f5f7f9;--series:#0072b2;--trend:#d55e00;--max:#d55e00;--min:#0072b2;--link:#005a8c;
--f0:#7a7a7a;--f1:#009e73;--f2:#e69f00;--f3:#d55e00;--f4:#cc79a7;--f5:#0072b2;--f6:#56b4e9;--veil:rgba(255,255,255,.8)}
@media (prefers-color-scheme:dark){:root{--bg:#14171b;--fg:#e4e7eb;--muted:#98a2ad;--line:#2d333a;--panel:#1c2025;--series:#56b4e9;--trend:#e69f00;--max:#e69f00;--min:#56b4e9;--link:#7cc4f0;--f0:#a0a0a0;--f5:#3b9ad6;--veil:rgba(20,23,27,.8)}}
*{box-sizing:border-box}
[hidden]{display:none!important}
html{background:var(--bg);color:var(--fg);font:14px/1.45 system-ui,-apple-system,"Segoe UI",Roboto,"Helvetica Neue",Arial,sans-serif;font-variant-numeric:tabular-nums}
body{margin:0}
a{color:var(--link)}
h1,h2,h3{line-height:1.2;margin:0}
h1{font-size:20px;font-weight:600}
h2{font-size:18px;font-weight:600;margin:28px 0 10px;padding-bottom:4px;border-bottom:1px solid var(--line)}
h3{font-size:15px;font-weight:600;margin:18px 0 8px}
.path,.file,q,a,h3 span{unicode-bidi:isolate}
.file,.path{font-family:ui-monospace,"Cascadia Mono",Consolas,"DejaVu Sans Mono",monospace;font-size:12.5px;overflow-wrap:anywhere}
.muted,.rule,.note{color:var(--muted)}
.rule{margin:4px 0 8px;max-width:80em}
.note{font-size:12px;margin:2px 0 0}
header.top{padding:16px 24px 12px;background:var(--panel);border-bottom:1px solid var(--line)}
header.top h1 .path{font-size:18px;font-weight:500}
.tool{color:var(--muted);font-weight:500;margin-right:.4em}
dl.facts{display:flex;flex-wrap:wrap;gap:6px 28px;margin:10px 0 0}
dl.facts div{min-width:6em}
dt{color:var(--muted);font-size:12px}
dd{margin:0;font-weight:500}
nav.toc{margin-top:10px;display:flex;flex-wrap:wrap;gap:4px 14px;font-size:13px}
.cut{margin:10px 0 0;padding:6px 10px;border-left:3px solid var(--f2);background:var(--bg)}
form.controls{display:none}
.js form.controls{display:flex;flex-wrap:wrap;align-items:center;gap:8px 18px;position:sticky;top:0;z-index:2;padding:8px 24px;background:var(--bg);border-bottom:1px solid var(--line)}
form.controls input[type=search]{width:14em}
form.controls input,form.controls select{font:inherit;color:inherit;background:var(--panel);border:1px solid var(--line);border-radius:4px;padding:2px 6px}
#shown{color:var(--muted);margin-left:auto}
main{padding:0 24px 32px}
table{border-collapse:collapse}
th,td{text-align:left;vertical-align:middle;padding:3px 8px}
thead th{font-size:12px;font-weight:600;color:var(--muted);border-bottom:1px solid var(--line);white-space:nowrap}
tbody tr{border-bottom:1px solid var(--line)}
td.num,th.num{text-align:right}
.scroll{overflow-x:auto}
.js th[data-sort]{cursor:pointer}
.js th[data-sort]:hover{color:var(--fg)}
th[aria-sort=ascending]::after{content:" \25B2"}
th[aria-sort=descending]::after{content:" \25BC"}
.part{min-width:62em;content-visibility:auto;contain-intrinsic-size:auto 1300px}
table.overview{table-layout:fixed;width:100%}
table.overview td,table.overview th{padding:2px 5px}
table.overview thead th{white-space:normal;vertical-align:bottom;font-size:11px}
table.overview tr>:nth-child(1){width:3.5rem}
table.overview tr>:nth-child(2){width:10rem}
table.overview tr>:nth-child(3){width:4.5rem}
table.overview tr>:nth-child(4){width:13.5rem}
svg{display:block;overflow:visible}
table.overview svg{width:100%;height:20px}
table.overview svg,.plot svg{background:var(--panel);border-radius:2px}
table.overview svg,.plot svg{fill:none;stroke:var(--series);color:var(--trend);stroke-linejoin:round;stroke-linecap:round}
table.overview svg{stroke-width:7}
.plot svg{stroke-width:2.2}
svg .max{fill:var(--max);stroke:none}
svg .min{fill:var(--min);stroke:none}
td.badges .badge{margin:1px 3px 1px 0}
.badge{display:inline-flex;align-items:center;gap:4px;font-size:11.5px;line-height:1.5;padding:0 6px;border-radius:9px;border:1px solid var(--line);white-space:nowrap}
.badge::before{content:"";width:8px;height:8px;border-radius:50%;background:currentColor}
.badge b{font-weight:600;color:var(--fg)}
.f0{color:var(--f0)}.f1{color:var(--f1)}.f2{color:var(--f2)}.f3{color:var(--f3)}.f4{color:var(--f4)}.f5{color:var(--f5)}.f6{color:var(--f6)}
path.f0,path.f1,path.f2,path.f3,path.f4,path.f5,path.f6{stroke:currentColor;stroke-width:2;vector-effect:non-scaling-stroke}
table.look td{vertical-align:top}
table.look ul{list-style:none;margin:0;padding:0;display:flex;flex-wrap:wrap;gap:2px 16px}
td.name{overflow-wrap:anywhere}
details{margin:2px 0 0}
summary{cursor:pointer;color:var(--link);margin:4px 0}
article.channel{margin:22px 0 0;padding-top:14px;border-top:1px solid var(--line);content-visibility:auto;contain-intrinsic-size:auto 1400px}
article.channel h3{margin:0 0 4px;font-size:16px;overflow-wrap:anywhere}
article.channel .meta{margin:0 0 10px;color:var(--muted)}
article.channel p.alarms{margin:0 0 10px}
.charts{display:grid;grid-template-columns:repeat(auto-fill,minmax(270px,1fr));gap:14px 18px}
figure{margin:0}
figcaption{display:flex;justify-content:space-between;gap:8px;font-weight:600;font-size:13px;margin-bottom:2px}
figcaption span{font-weight:400;color:var(--muted)}
.plot{position:relative}
.plot>span{position:absolute;left:3px;top:1px;z-index:1;font-size:11px;line-height:1.25;color:var(--muted);background:var(--veil);padding:0 3px;border-radius:2px}
.plot>span+span{top:auto;bottom:3px}
.plot.one>span{top:50%;transform:translateY(-50%)}
.plot svg{width:100%;height:auto}
.xaxis{display:flex;justify-content:space-between;gap:8px;font-size:11px;color:var(--muted);margin:2px 0 0 0}
.xaxis span{overflow:hidden;text-overflow:ellipsis;white-space:nowrap}
.xaxis.one{justify-content:center}
figure.alarms{grid-column:1/-1}
.lane{display:grid;grid-template-columns:9.5em 1fr minmax(12em,auto);align-items:center;gap:8px;margin:2px 0}
.lane svg{width:100%;height:12px}
.lane .count{font-size:12px;color:var(--muted)}
table.numbers{margin-top:12px;font-size:12.5px}
table.numbers th[scope=row]{font-weight:500;white-space:nowrap}
table.numbers td{white-space:nowrap;text-align:right}
table.numbers td:nth-child(4),table.numbers td:nth-child(6){text-align:left;white-space:normal;min-width:8em;font-family:ui-monospace,"Cascadia Mono",Consolas,"DejaVu Sans Mono",monospace;font-size:12px;overflow-wrap:anywhere}
table.flags{margin-top:8px;font-size:12.5px}
footer{padding:12px 24px 24px;color:var(--muted);font-size:12px;border-top:1px solid var(--line)}
@media print{
@page{size:landscape;margin:10mm}
html{font-size:9pt;background:#fff;color:#000}
header.top,nav.toc{background:none}
nav.toc,form.controls,.js form.controls{display:none}
main{padding:0}
h2{break-after:avoid}
#channels{break-before:page}
article.channel{border:0;content-visibility:visible}
article.channel+article.channel{break-before:page}
.charts{grid-template-columns:repeat(4,1fr);gap:8px 12px}
figure,tr{break-inside:avoid}
.scroll{overflow:visible}
thead th{white-space:normal}
table.overview td,table.overview th{padding:1px 3px}
.part{min-width:0;content-visibility:visible}
table.overview thead th{font-size:7pt}
table.overview .badge{font-size:7pt;padding:0 4px}
table.overview tr>:nth-child(2){width:9rem}
table.overview tr>:nth-child(4){width:11.5rem}
table.overview svg{height:16px}
table.numbers,table.flags{font-size:7.5pt}
table.numbers td:nth-child(4),table.numbers td:nth-child(6){min-width:0;white-space:nowrap;font-size:7pt}
a{color:inherit;text-decoration:none}
}
)css";
}

// The whole script is one function that runs at once, so its names stay out of the page's global
// scope. On load it applies any state in the fragment, then sorts, then filters. Each input on the
// three controls refilters the page and rewrites the fragment with replaceState, which adds no
// history entry. A hashchange applies the new state only when the fragment holds an '=', so a
// plain anchor link such as #r12 leaves the filters and order as they are. A scan rate that is not
// among the select's options falls back to all.
std::string_view pageScript() {
    // order() pools all tbody rows of each scan-rate section and sorts them. Rows whose value is
    // not a number go last in both directions, and data-row breaks ties. It then deals the rows
    // back so that every part keeps its row count. A header click cycles through ascending,
    // descending and none. r2() takes the last cell of the quantity's row in that channel's
    // numbers table, counting rows by position, so the N-th tr[data-q] must be quantity N.
    // filter() matches the text exactly against the channel number, or as a substring of the
    // lower-cased name. Only rows inside overview tables count toward the shown total.
    return R"js(
(function () {
  'use strict';
  var root = document.documentElement;
  root.classList.add('js');
  var q = document.getElementById('q');
  var rate = document.getElementById('rate');
  var alarms = document.getElementById('alarms');
  var shown = document.getElementById('shown');
  var items = Array.prototype.slice.call(document.querySelectorAll('[data-row]'));
  var headers = Array.prototype.slice.call(document.querySelectorAll('th[data-sort]'));
  var sections = Array.prototype.slice.call(document.querySelectorAll('section.rate'));
  var parts = Array.prototype.slice.call(document.querySelectorAll('section.rate .part'));
  // A scan rate's lines, in the parts of its overview.
  var groups = sections.map(function (s) {
    return Array.prototype.slice.call(s.querySelectorAll('table.overview tbody'));
  });
  var sort = '';

  // A quantity's r², read where the channel's details give it: the last of the quantity's
  // numbers. 1.#IND and its kin are no number.
  function r2(row, quantity) {
    var numbers = document.querySelectorAll('#r' + row.getAttribute('data-row') + ' tr[data-q]');
    var cells = numbers[quantity] ? numbers[quantity].cells : null;
    return cells ? Number(cells[cells.length - 1].textContent) : NaN;
  }

  // A chart's column sorts by the quantity's r²; the other columns by the row's data.
  function sortValue(row, key) {
    if (key === 'name') return row.getAttribute('data-name').toLowerCase();
    if (key.charAt(0) === 'q') return r2(row, Number(key.slice(1)));
    var v = row.getAttribute('data-' + key);
    return v === null || v === '' ? NaN : Number(v);
  }

  function order() {
    var desc = sort.charAt(0) === '-';
    var key = desc ? sort.slice(1) : sort;
    groups.forEach(function (bodies) {
      var counts = bodies.map(function (body) { return body.rows.length; });
      var rows = [];
      bodies.forEach(function (body) { rows = rows.concat(Array.prototype.slice.call(body.rows)); });
      var value = {};
      if (key) rows.forEach(function (r) { value[r.getAttribute('data-row')] = sortValue(r, key); });
      rows.sort(function (a, b) {
        var ra = Number(a.getAttribute('data-row')), rb = Number(b.getAttribute('data-row'));
        if (key) {
          var va = value[ra], vb = value[rb];
          var na = typeof va === 'number' && isNaN(va), nb = typeof vb === 'number' && isNaN(vb);
          if (na !== nb) return na ? 1 : -1;
          if (!na && va !== vb) {
            var c = typeof va === 'string' ? va.localeCompare(vb) : va - vb;
            if (c !== 0) return desc ? -c : c;
          }
        }
        return ra - rb;
      });
      // Each part keeps as many lines as it had: the first lines of the order in the first.
      var at = 0;
      bodies.forEach(function (body, i) {
        rows.slice(at, at + counts[i]).forEach(function (r) { body.appendChild(r); });
        at += counts[i];
      });
    });
    headers.forEach(function (th) {
      var k = th.getAttribute('data-sort');
      if (k === key) th.setAttribute('aria-sort', desc ? 'descending' : 'ascending');
      else th.removeAttribute('aria-sort');
    });
  }

  function filter() {
    var text = q.value.trim().toLowerCase();
    var r = rate.value;
    var onlyAlarms = alarms.checked;
    var total = 0, visible = 0;
    items.forEach(function (el) {
      var match = (!r || el.getAttribute('data-rate') === r) &&
          (!onlyAlarms || el.getAttribute('data-alarm') === '1') &&
          (!text || el.getAttribute('data-channel') === text ||
           el.getAttribute('data-name').toLowerCase().indexOf(text) !== -1);
      el.hidden = !match;
      if (el.parentNode && el.parentNode.parentNode &&
          el.parentNode.parentNode.classList.contains('overview')) {
        total++;
        if (match) visible++;
      }
    });
    // A part without a line shown is put away, but for the first, which holds the titles.
    parts.forEach(function (p) {
      p.hidden = p.querySelector('thead') === null && !p.querySelector('tbody tr:not([hidden])');
    });
    sections.forEach(function (s) {
      s.hidden = !s.querySelector('table.overview tbody tr:not([hidden])');
    });
    shown.textContent = visible === total ? total + ' rows' : visible + ' of ' + total + ' rows';
  }

  function state() {
    var p = [];
    if (q.value.trim()) p.push('q=' + encodeURIComponent(q.value.trim()));
    if (rate.value) p.push('rate=' + encodeURIComponent(rate.value));
    if (alarms.checked) p.push('alarms=1');
    if (sort) p.push('sort=' + encodeURIComponent(sort));
    return p.join('&');
  }

  function remember() {
    var s = state();
    history.replaceState(null, '', s ? '#' + s : location.pathname + location.search);
  }

  function recall() {
    var hash = location.hash.slice(1);
    if (hash.indexOf('=') === -1) return false;
    var p = new URLSearchParams(hash);
    q.value = p.get('q') || '';
    var r = p.get('rate') || '';
    rate.value = Array.prototype.some.call(rate.options, function (o) { return o.value === r; }) ? r : '';
    alarms.checked = p.get('alarms') === '1';
    sort = p.get('sort') || '';
    return true;
  }

  headers.forEach(function (th) {
    th.tabIndex = 0;
    function choose() {
      var k = th.getAttribute('data-sort');
      sort = sort === k ? '-' + k : sort === '-' + k ? '' : k;
      order();
      remember();
    }
    th.addEventListener('click', choose);
    th.addEventListener('keydown', function (e) {
      if (e.key === 'Enter' || e.key === ' ') { e.preventDefault(); choose(); }
    });
  });
  [q, rate, alarms].forEach(function (el) {
    el.addEventListener('input', function () { filter(); remember(); });
  });
  document.querySelector('form.controls').addEventListener('submit', function (e) { e.preventDefault(); });
  window.addEventListener('hashchange', function () {
    if (recall()) { order(); filter(); }
  });
  recall();
  order();
  filter();
})();
)js";
}

}  // namespace statsstats::view
