// The views the application frame loads later, in chunks of their own. A test file that
// drives the frame imports this, so the views' modules are loaded with the file; otherwise the
// first test to open one waits for them to be transformed (seconds on a busy machine with a
// cold cache) and runs out of time.
import "../analytics/AnalyticsView";
import "../reading/ReadingView";
import "../settings/FirstTimeHintDialog";
import "../settings/SettingsDialog";
