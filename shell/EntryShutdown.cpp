/*
 * Ends the program after the application is gone. ReadShutdownValues takes four stored values
 * while the storage is still loaded. RunShutdown then drives every outside effect through the
 * ShutdownPorts interface in a fixed order, so tests can pass recording ports where SystemShutdown
 * supplies the platform ones. First the storage is saved or discarded and the log is written. Next
 * the log archive may be built and the report address opened. Then the leak check runs and the log
 * is closed, and outside screensaver mode the shortcut and the companion program are started last.
 */
#include "shell/EntryShutdown.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include "core/Assert.h"
#include "core/DataFolder.h"
#include "core/HtmlLog.h"
#include "core/Object.h"
#include "core/PermanentStorage.h"
#include "platform/shell/Desktop.h"
#include "shell/NativeTextureLoader.h"
#include "shell/ShellCommands.h"
#include "shell/StoredValues.h"

// Must run before RunShutdown, whose first step unloads or discards the storage these values are
// read from.
ShutdownValues ReadShutdownValues() {
    ShutdownValues values;
    values.screensaverMode = Values::SCREENSAVER_MODE.GetOrDef();
    values.zipLog = Values::ZIP_LOG.GetOrDef();
    values.levelNumber = Values::LEVEL_NUMBER.GetOrDef();
    values.reportTo = Values::REPORT_TO.GetOrDef();
    return values;
}

std::vector<std::string> BuildArchiveCommand(const std::string& archive, const std::string& folder) {
    return {"7z", "a", archive, folder + "*.csv", folder + "log.htm", folder + "GameInfo.xml", folder + "Storage.xml"};
}

// True from level 6 on: level 6 gives 6 - 1 = 5, which passes, while level 5 gives 4 and no
// archive.
bool ShouldArchiveLogs(const ShutdownValues& values) { return values.zipLog && values.levelNumber - 1 >= 5; }

// The storage is emptied in both modes before the leak check, so stored objects are not counted as
// alive there.
void RunShutdown(const ShutdownValues& values, ShutdownPorts& ports) {
    if (!values.screensaverMode) {
        ports.UnloadStorage();
    } else {
        // Nothing is saved; the store is emptied so that nothing is alive at the leak check.
        ports.DiscardStorage();
    }
    ports.ReportMaxVideoMemory();
    ports.WriteLogLine("Application shutdown!", "DarkBlue");
    if (ShouldArchiveLogs(values)) {
        // An assertion failure inside the archive step ends up in the catch below, so a failing
        // archive still lets the leak check and the log close run.
        try {
            AssertThrowGuard guard;
            const std::string folder = ports.GetDocumentsFolder() + "/Marivel";
            ports.CreateFolder(folder);
            const std::string archive = folder + "/log.zip";
            // The old archive is removed first, since "7z a" adds to an existing archive rather
            // than starting a new one.
            ports.DeleteFile(archive);
            const bool res = ports.Spawn(BuildArchiveCommand(archive, ports.GetDataFolder()));
            if (!res) ReportFailure("Assertion failed", "res > 31", __FILE__, __LINE__);
            // The report address is opened whether or not the archiver could be started.
            ports.OpenWebAddress(values.reportTo);
        } catch (const AssertionFailedException&) {
        }
    }
    ports.CheckAllDestroyed();
    ports.CloseLog();
    if (!values.screensaverMode) {
        ports.ShellExecuteOpen("../play.url");
        ports.RunExecutable("../fscommand/wgame.exe");
    }
}

namespace {

class SystemShutdown : public ShutdownPorts {
public:
    void UnloadStorage() override {
        if (!PermanentStorage::Unload()) {
            std::fprintf(stderr, "Marivel: the profile %s could not be saved (see %s)\n",
                         PermanentStorage::GetFileName().c_str(), HtmlLog::FileName().c_str());
        }
    }
    void DiscardStorage() override { PermanentStorage::Discard(); }
    void ReportMaxVideoMemory() override { NativeTextureLoader::ReportMaxVideoMemory(); }
    void WriteLogLine(const std::string& text, const std::string& color) override {
        HtmlLog::WriteLineColor(text, color);
    }
    std::string GetDocumentsFolder() override { return Desktop::DocumentsFolder(); }
    std::string GetDataFolder() override { return dataFolder; }
    void CreateFolder(const std::string& path) override { mkdir(path.c_str(), 0755); }
    void DeleteFile(const std::string& path) override { unlink(path.c_str()); }
    bool Spawn(const std::vector<std::string>& argv) override { return ShellCommands::Spawn(argv); }
    void OpenWebAddress(const std::string& address) override { ShellCommands::OpenWebAddress(address); }
    void CheckAllDestroyed() override { Object::CheckAllDestroyed(); }
    void CloseLog() override { HtmlLog::Close(); }
    void ShellExecuteOpen(const std::string& path) override { ::ShellExecuteOpen(path); }
    void RunExecutable(const std::string& path) override { ::RunExecutable(path); }
};

}  // namespace

// A single instance, built on the first call and kept for the rest of the run.
ShutdownPorts& SystemShutdownPorts() {
    static SystemShutdown ports;
    return ports;
}
