#include "webui/host/web_settings.h"

#include <algorithm>
#include <iterator>
#include <string_view>

#include <webkit2/webkit2.h>

namespace webui::host {

GObjectPtr<WebKitSettings> locked_down_settings(PageScripts scripts) {
  GObjectPtr<WebKitSettings> settings(webkit_settings_new());
  webkit_settings_set_enable_javascript_markup(settings.get(), scripts == PageScripts::Allowed);
  webkit_settings_set_enable_developer_extras(settings.get(), FALSE);
  webkit_settings_set_enable_html5_local_storage(settings.get(), FALSE);
  webkit_settings_set_enable_html5_database(settings.get(), FALSE);
  webkit_settings_set_enable_page_cache(settings.get(), FALSE);
  webkit_settings_set_enable_webgl(settings.get(), FALSE);
  webkit_settings_set_enable_webaudio(settings.get(), FALSE);
  webkit_settings_set_enable_media(settings.get(), FALSE);
  webkit_settings_set_javascript_can_open_windows_automatically(settings.get(), FALSE);
  constexpr std::string_view kHints[] = {"LinkPreconnect", "LinkPreconnectEarlyHints", "LinkDNSPrefetch",
                                         "LinkPreload", "LinkPrefetch"};
  WebKitFeatureList* features = webkit_settings_get_all_features();
  for (gsize i = 0; i < webkit_feature_list_get_length(features); ++i) {
    WebKitFeature* feature = webkit_feature_list_get(features, i);
    if (std::ranges::find(kHints, std::string_view(webkit_feature_get_identifier(feature))) != std::end(kHints)) {
      webkit_settings_set_feature_enabled(settings.get(), feature, FALSE);
    }
  }
  webkit_feature_list_unref(features);
  return settings;
}

}  // namespace webui::host
