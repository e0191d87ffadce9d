// The web remote: lists the show's groups, fixtures, tools, network items
// and universes through the program's XML pages and sends commands back.
// Show texts are always inserted as text, never as markup.
(function () {
  "use strict";

  var KINDS = {
    groups: { filter: "GenericDescription==Group", type: "Group", serverSearch: true },
    fixtures: { filter: "GenericDescription==Fixture", type: "Fixture", serverSearch: true },
    tools: { filter: "GenericDescription==Tool", type: "Tool", serverSearch: true },
    network: { filter: "GenericDescription==Network Item", type: "Network Item", serverSearch: false },
    universes: { filter: "GenericDescription==Universe", type: "Universe", serverSearch: false }
  };
  var REFRESH_MS = 3000;

  var state = {
    kind: "fixtures",
    selected: null,      // { type, id, text } of the group or fixture shown
    refreshTimer: null,
    listRequest: 0,      // number of the latest list request; older answers are dropped
    lastListKey: ""
  };

  function byId(id) { return document.getElementById(id); }

  // Attribute values carry blanks as %20; anything that does not decode
  // stays as it came.
  function decodeValue(value) {
    if (value === null || value === undefined) return "";
    try {
      return decodeURIComponent(value);
    } catch (e) {
      return String(value).split("%20").join(" ");
    }
  }

  function showStatus(text, isError) {
    var line = byId("status");
    line.textContent = text;
    line.className = isError ? "error" : "";
  }

  function query(params) {
    var parts = [];
    for (var name in params) {
      if (Object.prototype.hasOwnProperty.call(params, name)) {
        parts.push(encodeURIComponent(name) + "=" + encodeURIComponent(params[name]));
      }
    }
    return parts.join("&");
  }

  // Fetches an XML page; resolves with its document, or null when the
  // program answered without a page (an unknown object).
  // What the program's web server takes as a request address (its whole
  // request head is at most 16 KiB).
  var MAX_ADDRESS = 12000;

  function getXml(page, params) {
    var url = page + (params ? "?" + query(params) : "");
    return fetch(url, { cache: "no-store" }).then(function (response) {
      if (response.status === 404) return null;
      if (response.status === 414 || response.status === 431) throw new Error("request too long");
      if (!response.ok) throw new Error("HTTP " + response.status);
      return response.text().then(function (text) {
        var doc = new DOMParser().parseFromString(text, "application/xml");
        if (doc.getElementsByTagName("parsererror").length > 0) {
          throw new Error("unreadable answer from " + page);
        }
        return doc;
      });
    });
  }

  function childrenNamed(doc, name) {
    if (!doc || !doc.documentElement) return [];
    return Array.prototype.slice.call(doc.documentElement.getElementsByTagName(name));
  }

  function connectionLost(error) {
    showStatus("No connection to the program (" + (error && error.message ? error.message : error) + ")", true);
  }

  // The filter sent to the program: the kind's own condition and the typed
  // text as a further term.
  function listFilter() {
    var kind = KINDS[state.kind];
    var typed = byId("filter").value.trim();
    if (typed !== "" && (kind.serverSearch || /[=<>]/.test(typed))) {
      return kind.filter + "," + typed;
    }
    return kind.filter;
  }

  // Kinds without searchable columns are searched here, in the shown text.
  function localMatch(text) {
    var kind = KINDS[state.kind];
    var typed = byId("filter").value.trim();
    if (typed === "" || kind.serverSearch || /[=<>]/.test(typed)) return true;
    return text.toLowerCase().indexOf(typed.toLowerCase()) >= 0;
  }

  function readObjects(doc) {
    return childrenNamed(doc, "object").map(function (element) {
      return {
        type: decodeValue(element.getAttribute("object_type")),
        id: element.getAttribute("object_id") || "",
        status: element.getAttribute("object_status"),
        text: element.textContent
      };
    });
  }

  function loadList() {
    var number = ++state.listRequest;
    var kind = state.kind;
    return getXml("/filteredlist.xml", { filter: listFilter() }).then(function (doc) {
      if (number !== state.listRequest || kind !== state.kind) return;
      var objects = readObjects(doc).filter(function (object) { return localMatch(object.text); });
      var key = JSON.stringify(objects);
      if (key !== state.lastListKey) {
        state.lastListKey = key;
        renderList(objects);
      }
      showStatus("Updated " + new Date().toLocaleTimeString(), false);
    }).catch(connectionLost);
  }

  function renderList(objects) {
    var list = byId("list");
    while (list.firstChild) list.removeChild(list.firstChild);
    objects.forEach(function (object) {
      var item = document.createElement("li");
      item.className = "item";
      item.setAttribute("data-type", object.type);
      item.setAttribute("data-id", object.id);

      var text = document.createElement("span");
      text.className = "text";
      text.textContent = object.text;
      item.appendChild(text);

      if (object.status !== null) {
        var badge = document.createElement("span");
        var status = object.status || "unknown";
        badge.className = "status " + status.replace(/[^a-z]/g, "");
        badge.textContent = status;
        item.appendChild(badge);
      }

      if (object.type === "Tool") {
        var run = document.createElement("button");
        run.type = "button";
        run.className = "run-tool";
        run.textContent = "Run";
        run.addEventListener("click", function () { runTool(object, run); });
        item.appendChild(run);
      } else if (object.type === "Group" || object.type === "Fixture") {
        item.classList.add("openable");
        item.addEventListener("click", function () { openDetail(object); });
      }
      list.appendChild(item);
    });
    var empty = byId("empty");
    empty.textContent = byId("filter").value.trim() === "" ? "None in the show." : "Nothing matches the filter.";
    empty.hidden = objects.length > 0;
  }

  function sendCommand(object, action, parameter) {
    return getXml("/command.xml", {
      object_type: object.type,
      object_id: object.id,
      action: action,
      parameter: parameter || ""
    });
  }

  function runTool(object, button) {
    button.disabled = true;
    sendCommand(object, "execute").then(function (doc) {
      var errors = childrenNamed(doc, "error");
      if (doc === null) {
        showStatus(object.text + " is no longer in the show", true);
      } else if (errors.length > 0) {
        showStatus(object.text + " did not run: " + errors[0].textContent, true);
      } else {
        showStatus("Ran " + object.text, false);
      }
    }).catch(connectionLost).then(function () {
      button.disabled = false;
    });
  }

  // The commands of the shown group or fixture.
  function command(action, parameter, done) {
    var object = state.selected;
    if (!object) return;
    sendCommand(object, action, parameter).then(function (doc) {
      if (doc === null) {
        showStatus(object.text + " is no longer in the show", true);
      } else {
        showStatus(done + ": " + object.text, false);
      }
    }).catch(connectionLost);
  }

  function openDetail(object) {
    state.selected = object;
    byId("listView").hidden = true;
    byId("detail").hidden = false;
    byId("detailTitle").textContent = object.type + " " + object.text;
    byId("notePart").hidden = object.type !== "Fixture";
    byId("noteText").value = "";
    byId("noteCurrent").textContent = "";
    loadMacros(object);
    loadTests();
    if (object.type === "Fixture") loadNote(object);
    window.scrollTo(0, 0);
  }

  function closeDetail() {
    state.selected = null;
    byId("detail").hidden = true;
    byId("listView").hidden = false;
    loadList();
  }

  function loadMacros(object) {
    var box = byId("macros");
    while (box.firstChild) box.removeChild(box.firstChild);
    byId("noMacros").hidden = true;
    getXml("/macros.xml", { object_type: object.type, object_id: object.id }).then(function (doc) {
      if (state.selected !== object) return;
      var macros = childrenNamed(doc, "macro");
      macros.forEach(function (element) {
        var name = decodeValue(element.getAttribute("macro_name"));
        var button = document.createElement("button");
        button.type = "button";
        button.className = "macro";
        button.textContent = element.textContent || name;
        button.addEventListener("click", function () { command("run_macro", name, "Macro " + name); });
        box.appendChild(button);
      });
      byId("noMacros").hidden = macros.length > 0;
    }).catch(connectionLost);
  }

  function loadTests() {
    var select = byId("tests");
    getXml("/tests.xml").then(function (doc) {
      while (select.firstChild) select.removeChild(select.firstChild);
      childrenNamed(doc, "test").forEach(function (element) {
        var option = document.createElement("option");
        option.value = decodeValue(element.getAttribute("test_name"));
        option.textContent = element.textContent || option.value;
        select.appendChild(option);
      });
    }).catch(connectionLost);
  }

  function loadNote(object) {
    getXml("/note.xml", { object_type: object.type, object_id: object.id, command_type: "get" }).then(function (doc) {
      if (state.selected !== object) return;
      var notes = childrenNamed(doc, "note");
      var text = notes.length > 0 ? notes[0].textContent : "";
      byId("noteCurrent").textContent = text;
      byId("noteText").value = text;
    }).catch(connectionLost);
  }

  function saveNote() {
    var object = state.selected;
    if (!object || object.type !== "Fixture") return;
    var text = byId("noteText").value;
    var params = { object_type: object.type, object_id: object.id, new_note: text };
    // The note travels in the address, which the program takes up to a
    // limit: a longer one is refused here with its reason, not sent.
    if (("/note.xml?" + query(params)).length > MAX_ADDRESS) {
      showStatus("Note not saved: too long to send from here (" + text.length + " characters)", true);
      return;
    }
    getXml("/note.xml", params).then(function (doc) {
      if (doc === null) {
        showStatus("Note not saved: " + object.text + " is no longer in the show", true);
        return;
      }
      showStatus("Note saved: " + object.text, false);
      loadNote(object);
    }).catch(connectionLost);
  }

  function selectKind(kind) {
    if (!KINDS[kind]) return;
    state.kind = kind;
    state.lastListKey = "";
    Array.prototype.forEach.call(document.querySelectorAll("#kinds button"), function (button) {
      var current = button.getAttribute("data-kind") === kind;
      button.classList.toggle("current", current);
      button.setAttribute("aria-selected", current ? "true" : "false");
    });
    if (state.selected) closeDetail(); else loadList();
  }

  function start() {
    Array.prototype.forEach.call(document.querySelectorAll("#kinds button"), function (button) {
      button.addEventListener("click", function () { selectKind(button.getAttribute("data-kind")); });
    });
    var typing = null;
    byId("filter").addEventListener("input", function () {
      clearTimeout(typing);
      typing = setTimeout(function () { state.lastListKey = ""; loadList(); }, 250);
    });
    byId("back").addEventListener("click", closeDetail);
    Array.prototype.forEach.call(document.querySelectorAll("#detail [data-action]"), function (button) {
      button.addEventListener("click", function () {
        command(button.getAttribute("data-action"), "", button.textContent);
      });
    });
    byId("startTest").addEventListener("click", function () {
      var test = byId("tests").value;
      command("start_test", test, "Test " + test);
    });
    byId("pauseTest").addEventListener("click", function () { command("pause_test", "", "Test paused"); });
    byId("stopTest").addEventListener("click", function () { command("stop_test", "", "Test stopped"); });
    byId("noteSave").addEventListener("click", saveNote);

    selectKind("fixtures");
    // Status and names change on the show: the list is read again every few
    // seconds while it is shown.
    state.refreshTimer = setInterval(function () {
      if (!state.selected && !document.hidden) loadList();
    }, REFRESH_MS);
  }

  if (document.readyState === "loading") {
    document.addEventListener("DOMContentLoaded", start);
  } else {
    start();
  }
})();
