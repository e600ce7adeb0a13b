// The page side of the webui host: applies edit batches to the DOM and posts
// DOM events back to native code. webui/edits.h and webui/events.h define both
// formats; this file follows them.
//
// It runs as a user script in a script world of its own, so the page (which
// may hold document markup) can neither call these functions nor post to the
// message handler. Native code calls, in this world:
//   webui.apply(json)        json: the JSON text of an array of edit batches, applied in order
//   webui.fileInput()        the accept attribute of the last activated file input
//   webui.filesChosen(tokens) the chosen files of that input, as native code names
//                            them to the page (it turns them back into paths)
'use strict';

(() => {
  const handler = window.webkit.messageHandlers.webui;

  const nodes = new Map();          // id -> DOM node
  const ids = new WeakMap();        // DOM node -> id
  const rawNodes = new WeakMap();   // element -> the nodes its inner_html edit inserted
  const listeners = new WeakMap();  // element -> Map(key -> stop function), key: type or 'window ' + type
  const chosenFiles = new WeakMap(); // file input -> tokens of its current choice
  // form field -> the values its input and change events posted, oldest
  // first, that no value edit has answered yet
  const postedValues = new WeakMap();

  // The app is mounted into the body (id 0), which starts empty (the page's
  // markup leaves line breaks in it).
  document.body.replaceChildren();
  nodes.set(0, document.body);
  ids.set(document.body, 0);

  function node(id) {
    const found = nodes.get(id);
    if (found === undefined) throw new Error('unknown node id ' + id);
    return found;
  }

  function element(id) {
    const found = node(id);
    if (!(found instanceof Element)) throw new Error('node ' + id + ' is not an element');
    return found;
  }

  // A removed subtree loses every id below it, and its listeners with them.
  function forget(top) {
    const walker = document.createTreeWalker(top, NodeFilter.SHOW_ALL);
    for (let current = top; current !== null; current = walker.nextNode()) {
      const id = ids.get(current);
      if (id !== undefined) {
        nodes.delete(id);
        ids.delete(current);
      }
      const own = listeners.get(current);
      if (own !== undefined) {
        for (const stop of own.values()) stop();
        listeners.delete(current);
      }
    }
  }

  // ---- events --------------------------------------------------------------

  function isFileInput(target) {
    return target instanceof HTMLInputElement && target.type === 'file';
  }

  function isFormField(target) {
    return target instanceof HTMLInputElement || target instanceof HTMLSelectElement ||
        target instanceof HTMLTextAreaElement;
  }

  // The zoom an element is drawn at: the product of the CSS zoom of the
  // element and of its ancestors (the engine computes each as given).
  function drawnZoom(element) {
    let zoom = 1;
    for (let current = element; current instanceof Element; current = current.parentElement) {
      const own = parseFloat(getComputedStyle(current).zoom);
      if (Number.isFinite(own) && own > 0) zoom *= own;
    }
    return zoom;
  }

  // Where the inside of an element's border starts, in viewport pixels (the
  // pixels of clientX). Under CSS zoom the engine reports an element's
  // bounding box and computed border widths divided by the zoom it is drawn
  // at, while clientX is not divided (clientLeft is rounded to whole pixels
  // of that divided size, so it is not used); measured so, and checked by
  // the bridge tests at several zooms.
  function paddingBoxOrigin(element) {
    const box = element.getBoundingClientRect();
    const style = getComputedStyle(element);
    const zoom = drawnZoom(element);
    const border = (width) => {
      const value = parseFloat(width);
      return Number.isFinite(value) ? value : 0;
    };
    return {
      left: (box.left + border(style.borderLeftWidth)) * zoom,
      top: (box.top + border(style.borderTopWidth)) * zoom,
    };
  }

  // Every field of events.h with 0, false, "" or [], as the JSON text of an
  // object. The host writes it in from the one list of fields native code
  // reads (events.cpp) as it injects this script.
  const eventDefaults = WEBUI_EVENT_DEFAULTS;

  // Every field of events.h, with its default where the event has none. The
  // data is sealed: a field this script writes that native code does not
  // read fails at once instead of going unnoticed.
  function eventData(event, listening) {
    const data = Object.seal(JSON.parse(eventDefaults));
    data.ctrlKey = event.ctrlKey === true;
    data.shiftKey = event.shiftKey === true;
    data.altKey = event.altKey === true;
    data.metaKey = event.metaKey === true;
    if (event instanceof MouseEvent) {
      const origin = paddingBoxOrigin(listening);
      data.clientX = event.clientX;
      data.clientY = event.clientY;
      data.elementX = event.clientX - origin.left;
      data.elementY = event.clientY - origin.top;
      data.button = event.button;
      data.buttons = event.buttons;
    }
    if (event instanceof KeyboardEvent) data.key = event.key;
    const target = event.target;
    if (isFormField(target)) data.value = target.value;
    if (isFileInput(target)) data.files = (chosenFiles.get(target) || []).slice();
    if (target instanceof Element) data.targetTag = target.localName;
    if (target instanceof HTMLInputElement) data.targetType = target.type;
    if (target instanceof HTMLElement) data.targetEditable = target.isContentEditable;
    return data;
  }

  // false: never; true: always; else some object whose fields all equal the data's.
  function matches(rule, data) {
    if (rule === true) return true;
    if (!Array.isArray(rule)) return false;
    return rule.some((fields) => Object.keys(fields).every((name) => data[name] === fields[name]));
  }

  // An element's listener of an event, on itself or on the window.
  function listenerKey(edit) { return edit.window === true ? 'window ' + edit.event : edit.event; }

  function unlisten(edit) {
    const owner = element(edit.id);
    const own = listeners.get(owner);
    const key = listenerKey(edit);
    const stop = own === undefined ? undefined : own.get(key);
    if (stop === undefined) return;
    stop();
    own.delete(key);
  }

  function post(edit, type, data) {
    handler.postMessage(JSON.stringify({listener: edit.listener, type, data}));
  }

  // "inview": whether the element shows, told once at the start (the
  // observer's first report) and at each change.
  function observeInView(edit, owner) {
    const observer = new IntersectionObserver((entries) => {
      const last = entries[entries.length - 1];
      const data = Object.seal(JSON.parse(eventDefaults));
      data.inView = last.isIntersecting;
      post(edit, 'inview', data);
    });
    observer.observe(owner);
    return () => observer.disconnect();
  }

  function listen(edit) {
    const owner = element(edit.id);
    unlisten(edit);
    let own = listeners.get(owner);
    if (own === undefined) {
      own = new Map();
      listeners.set(owner, own);
    }
    if (edit.event === 'inview') {
      own.set(listenerKey(edit), observeInView(edit, owner));
      return;
    }
    const target = edit.window === true ? window : owner;
    const listener = (event) => {
      const data = eventData(event, owner);
      // Decided here and now: the native handler runs after dispatch has ended.
      if (matches(edit.prevent, data)) event.preventDefault();
      if (matches(edit.stop, data)) event.stopPropagation();
      if (edit.skip !== undefined && matches(edit.skip, data)) return;
      if (isFormField(event.target) && (event.type === 'input' || event.type === 'change')) {
        const posted = postedValues.get(event.target) || [];
        posted.push(data.value);
        postedValues.set(event.target, posted);
      }
      post(edit, event.type, data);
    };
    own.set(listenerKey(edit), () => target.removeEventListener(edit.event, listener));
    target.addEventListener(edit.event, listener);
  }

  // ---- file inputs ---------------------------------------------------------
  // The page never sees native paths: native code hands over one token per
  // chosen file just before it answers the chooser; they go to the input
  // whose activation opened it, at its first input or change event, and come
  // back in the events' files.

  let activeFileInput = null;
  let pendingTokens = null;

  window.addEventListener('click', (event) => {
    if (isFileInput(event.target)) activeFileInput = event.target;
  }, true);

  for (const type of ['input', 'change']) {
    window.addEventListener(type, (event) => {
      if (pendingTokens !== null && isFileInput(event.target)) {
        chosenFiles.set(event.target, pendingTokens);
        pendingTokens = null;
      }
    }, true);
  }

  function fileInput() {
    return activeFileInput === null ? '' : activeFileInput.accept;
  }

  function filesChosen(tokens) {
    pendingTokens = tokens.slice();
    // The engine reports a choice only when it differs from the input's
    // current one; emptied first, choosing the same file again still counts.
    if (activeFileInput !== null) activeFileInput.value = '';
  }

  // ---- edits ---------------------------------------------------------------

  function firstManagedChild(parent) {
    for (const child of parent.childNodes) {
      if (ids.has(child)) return child;
    }
    return null;
  }

  function setInnerHtml(edit) {
    const target = element(edit.id);
    const previous = rawNodes.get(target);
    if (previous !== undefined) {
      for (const raw of previous) raw.remove();
      rawNodes.delete(target);
    }
    if (edit.html === '') return;
    const template = document.createElement('template');
    template.innerHTML = edit.html;
    const fresh = Array.from(template.content.childNodes);
    target.insertBefore(template.content, firstManagedChild(target));
    rawNodes.set(target, fresh);
  }

  function insert(edit, inserted) {
    const parent = node(edit.parent);
    const child = node(edit.id);
    const before = edit.before === null ? null : node(edit.before);
    if (before !== null && before.parentNode !== parent) {
      throw new Error('node ' + edit.before + ' is not a child of ' + edit.parent);
    }
    parent.insertBefore(child, before);
    inserted.push(child);
  }

  // A value edit that answers an input the field posted carries what the
  // field held then; the user may have typed on since (native handlers run
  // later), and assigning it would drop those keys. Such an echo, and the
  // older values posted before it, are passed over; a value of the app's
  // own (one the field never posted) is assigned and ends the wait.
  function isEcho(target, value) {
    const posted = postedValues.get(target);
    if (posted === undefined) return false;
    const at = posted.indexOf(value);
    if (at === -1) {
      postedValues.delete(target);
      return false;
    }
    posted.splice(0, at + 1);
    if (posted.length === 0) postedValues.delete(target);
    return true;
  }

  const operations = {
    create(edit) {
      const created = document.createElement(edit.tag);
      nodes.set(edit.id, created);
      ids.set(created, edit.id);
    },
    text(edit) {
      const created = document.createTextNode(edit.text);
      nodes.set(edit.id, created);
      ids.set(created, edit.id);
    },
    set_attr(edit) { element(edit.id).setAttribute(edit.name, edit.value); },
    remove_attr(edit) { element(edit.id).removeAttribute(edit.name); },
    set_prop(edit) {
      const target = element(edit.id);
      if (edit.name === 'value' && isEcho(target, edit.value)) return;
      // Assigning an equal value would still move a text field's caret.
      if (target[edit.name] !== edit.value) target[edit.name] = edit.value;
    },
    set_text(edit) {
      const target = node(edit.id);
      if (!(target instanceof Text)) throw new Error('node ' + edit.id + ' is not a text node');
      target.data = edit.text;
    },
    inner_html: setInnerHtml,
    insert,
    remove(edit) {
      const target = node(edit.id);
      target.remove();
      forget(target);
    },
    listen,
    unlisten,
  };

  function autofocusAfter(inserted) {
    for (const top of inserted) {
      if (!(top instanceof Element) || !top.isConnected) continue;
      const wanted = top.hasAttribute('autofocus') ? top : top.querySelector('[autofocus]');
      if (wanted !== null) {
        wanted.focus();
        return;
      }
    }
  }

  function applyBatch(edits) {
    const inserted = [];
    for (let i = 0; i < edits.length; ++i) {
      const edit = edits[i];
      const operation = Object.hasOwn(operations, edit.op) ? operations[edit.op] : undefined;
      if (operation === undefined) throw new Error('edit ' + i + ': unknown op ' + edit.op);
      try {
        operation(edit, inserted);
      } catch (error) {
        throw new Error('edit ' + i + ' (' + edit.op + '): ' + error.message);
      }
    }
    autofocusAfter(inserted);
  }

  function apply(json) {
    const batches = JSON.parse(json);
    for (const edits of batches) applyBatch(edits);
    return batches.length;
  }

  globalThis.webui = Object.freeze({apply, fileInput, filesChosen});
})();
