// The developer panel's sections for sharing and storage: what the share sheet wrote, the
// keychain's items, the cloud drive's switches and items, the store's product sheet, the other
// applications asked about and how the current locale writes dates and numbers.
'use strict';

(() => {
  if (!window.kelvaroPanelSections) {
    return;
  }

  const { element } = window.kelvaroPanelSections;

  function section(body, before, id, title) {
    const part = document.createElement('section');
    part.className = 'panel-section';
    part.setAttribute('aria-labelledby', id);
    const heading = element('h2', '', part, title);
    heading.id = id;
    body.insertBefore(part, before);
    return part;
  }

  function switchControl(parent, label, onChange) {
    const wrapper = element('label', 'panel-switch', parent);
    const input = element('input', '', wrapper);
    input.type = 'checkbox';
    input.setAttribute('role', 'switch');
    wrapper.appendChild(document.createTextNode(' ' + label));
    input.addEventListener('change', () => onChange(input.checked));
    return input;
  }

  function fillList(list, entries, emptyText, draw) {
    list.replaceChildren();
    if (entries.length === 0) {
      element('li', 'panel-empty', list, emptyText);
    }
    entries.forEach((entry) => draw(element('li', '', list), entry));
  }

  function activityName(type) {
    return type.replace('com.apple.UIKit.activity.', '');
  }

  function dateText(seconds) {
    return new Date(seconds * 1000).toLocaleString();
  }

  const parts = {};

  function create(body, statusLine, change) {
    const sharing = section(body, statusLine, 'panel-sharing-title', 'Shared');
    parts.shares = element('ul', 'panel-list', sharing);
    parts.shares.id = 'panel-shares';

    const keychain = section(body, statusLine, 'panel-keychain-title', 'Keychain');
    parts.keychainFolder = element('p', 'panel-detail', keychain);
    parts.keychain = element('ul', 'panel-list', keychain);
    parts.keychain.id = 'panel-keychain';

    const cloud = section(body, statusLine, 'panel-cloud-title', 'Cloud drive');
    parts.cloudAvailable = switchControl(cloud, 'Cloud documents on', (on) => change({ cloud: { available: on } }));
    parts.cloudSignedIn = switchControl(cloud, 'Signed in', (on) => change({ cloud: { signedIn: on } }));
    parts.reachable = switchControl(cloud, 'Online', (on) => change({ cloud: { reachable: on } }));
    parts.cloudDetail = element('p', 'panel-detail', cloud);
    parts.cloudItems = element('ul', 'panel-list', cloud);
    parts.cloudItems.id = 'panel-cloud-items';
    parts.change = change;

    const store = section(body, statusLine, 'panel-store-sheet-title', 'Product sheet and other applications');
    parts.storeFails = switchControl(store, 'Product loads fail', (on) => change({ storeSheet: { loadsFail: on } }));
    parts.storeLoads = element('ul', 'panel-list', store);
    element('h3', '', store, 'Addresses asked about');
    parts.canOpen = element('ul', 'panel-list', store);
    parts.canOpen.id = 'panel-can-open';

    const locale = section(body, statusLine, 'panel-locale-title', 'Language and region');
    parts.locale = element('ul', 'panel-list', locale);
  }

  function showShares(shares) {
    fillList(parts.shares, shares, 'Nothing shared.', (item, share) => {
      element('div', 'panel-subject', item, activityName(share.activityType));
      share.items.forEach((shared) => {
        const text = shared.kind === 'image' ? `Picture (${shared.bytes} bytes)` : shared.text;
        element('div', shared.kind === 'url' ? 'panel-address' : '', item, text);
      });
      element('div', 'panel-file', item, share.folder);
    });
  }

  function keychainText(value) {
    switch (value.kind) {
      case 'text':
        return value.text;
      case 'list':
        return value.texts.join(', ');
      case 'date':
        return dateText(value.date);
      default:
        return `${value.bytes} bytes`;
    }
  }

  function showKeychain(keychain) {
    parts.keychainFolder.textContent = keychain.folder;
    const entries = [];
    keychain.services.forEach((service) => {
      Object.entries(service.items).forEach(([key, value]) => entries.push({ service: service.service, key, value }));
    });
    fillList(parts.keychain, entries, 'No items.', (item, entry) => {
      element('div', 'panel-subject', item, `${entry.key} (${entry.service})`);
      element('div', '', item, keychainText(entry.value));
    });
  }

  function showCloud(cloud) {
    parts.cloudAvailable.checked = cloud.available;
    parts.cloudSignedIn.checked = cloud.signedIn;
    parts.reachable.checked = cloud.reachable;
    parts.cloudDetail.textContent = `${cloud.container} · ${cloud.downloadsStarted} downloads started`;
    fillList(parts.cloudItems, cloud.items, 'The container is empty.', (item, entry) => {
      const downloaded = switchControl(item, entry.item + ' downloaded', (on) =>
        parts.change({ cloud: { downloadStatus: { item: entry.item, downloaded: on } } }));
      downloaded.checked = entry.downloaded;
    });
  }

  function showStoreSheet(storeSheet, otherApplications) {
    parts.storeFails.checked = storeSheet.loadsFail;
    fillList(parts.storeLoads, storeSheet.loads, 'No product loaded.', (item, load) => {
      element('div', 'panel-subject', item, `Product ${load.itemIdentifier}: ${load.loaded ? 'loaded' : 'failed'}`);
      element('div', 'panel-file', item, dateText(load.date));
    });
    const asked = otherApplications.canOpenURL.map((query) => `${query.address}: ${query.canOpen ? 'opens' : 'no application'}`)
      .concat(otherApplications.socialComposers.map((type) => `${type} composer: not available`));
    fillList(parts.canOpen, asked, 'None.', (item, text) => element('div', 'panel-address', item, text));
  }

  function showLocale(locale) {
    const lines = [
      `${locale.identifier}, weeks start on day ${locale.firstWeekday}`,
      locale.fullDate,
      `Month: ${locale.month}`,
      `Number: ${locale.number}`,
    ];
    fillList(parts.locale, lines, '', (item, text) => element('div', '', item, text));
  }

  window.kelvaroPanelSections.add({
    create,
    show(panel) {
      showShares(panel.sharing);
      showKeychain(panel.keychain);
      showCloud(panel.cloud);
      showStoreSheet(panel.storeSheet, panel.otherApplications);
      showLocale(panel.locale);
    },
  });
})();
