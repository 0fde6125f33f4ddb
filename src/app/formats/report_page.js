// Draws the report's charts with Chart.js from the figures in #report-data,
// makes its tables sortable, and records what it drew on the page (data-*
// attributes) so that a browser test can read it back.
(function () {
  "use strict";
  var data = JSON.parse(document.getElementById("report-data").textContent);

  function tooltip(tipsOf) {
    return {
      callbacks: {
        label: function (item) {
          return [item.dataset.label].concat(tipsOf(item.dataset)[item.dataIndex] || []);
        }
      }
    };
  }

  function day(ms) { return new Date(ms).toISOString().replace("T", " ").slice(0, 16); }

  // Bars and points that Chart.js laid out with a finite position.
  function drawnElements(chart) {
    var count = 0;
    chart.data.datasets.forEach(function (set, i) {
      chart.getDatasetMeta(i).data.forEach(function (element, j) {
        var value = set.data[j];
        var y = value !== null && typeof value === "object" ? value.y : value;
        if (typeof y === "number" && isFinite(element.x) && isFinite(element.y)) ++count;
      });
    });
    return count;
  }

  function barChart(canvas, test) {
    return new Chart(canvas, {
      type: "bar",
      data: {
        labels: test.routines,
        datasets: test.bars.map(function (s) {
          return { label: s.label, data: s.fps, backgroundColor: s.colour, tips: s.tips };
        })
      },
      options: {
        animation: false,
        maintainAspectRatio: false,
        scales: { y: { beginAtZero: true, title: { display: true, text: "frames per second" } } },
        plugins: { tooltip: tooltip(function (set) { return set.tips; }) }
      }
    });
  }

  function trendChart(canvas, test) {
    return new Chart(canvas, {
      type: "line",
      data: {
        datasets: test.trend.map(function (s) {
          return { label: s.label, data: s.points, borderColor: s.colour, backgroundColor: s.colour, tips: s.tips };
        })
      },
      options: {
        animation: false,
        maintainAspectRatio: false,
        scales: {
          x: { type: "linear", ticks: { callback: day }, title: { display: true, text: "date (UTC)" } },
          y: { beginAtZero: true, title: { display: true, text: "frames per second" } }
        },
        plugins: {
          tooltip: {
            callbacks: {
              title: function (items) { return items.length ? day(items[0].parsed.x) : ""; },
              label: tooltip(function (set) { return set.tips; }).callbacks.label
            }
          }
        }
      }
    });
  }

  function drawCharts() {
    var drawn = 0;
    document.querySelectorAll("canvas[data-test]").forEach(function (canvas) {
      var test = data.tests[Number(canvas.dataset.test)];
      var chart = canvas.dataset.kind === "trend" ? trendChart(canvas, test) : barChart(canvas, test);
      canvas.dataset.drawn = String(drawnElements(chart));
      ++drawn;
    });
    return drawn;
  }

  // Sorts by the cells' data-sort numbers where they have them, else by
  // their text; a second click on a heading reverses the order.
  function makeSortable(table) {
    var headings = table.tHead.rows[0].cells;
    Array.prototype.forEach.call(headings, function (heading, column) {
      var button = document.createElement("button");
      button.type = "button";
      while (heading.firstChild) button.appendChild(heading.firstChild);
      heading.appendChild(button);
      button.addEventListener("click", function () {
        var ascending = heading.getAttribute("aria-sort") !== "ascending";
        Array.prototype.forEach.call(headings, function (h) { h.removeAttribute("aria-sort"); });
        heading.setAttribute("aria-sort", ascending ? "ascending" : "descending");
        var body = table.tBodies[0];
        var rows = Array.prototype.slice.call(body.rows);
        rows.sort(function (a, b) {
          var x = a.cells[column], y = b.cells[column];
          var order = x.dataset.sort !== undefined && y.dataset.sort !== undefined
            ? Number(x.dataset.sort) - Number(y.dataset.sort)
            : x.textContent.localeCompare(y.textContent);
          return ascending ? order : -order;
        });
        rows.forEach(function (row) { body.appendChild(row); });
      });
    });
  }

  document.querySelectorAll("table.sortable").forEach(makeSortable);
  document.body.dataset.charts = String(drawCharts());
})();
