/*
 * Runs a cupsd in the foreground as a child process and steers it with the usual command line
 * tools and the CUPS library. The constructor has a fixed order: folders, configuration, daemon, a
 * wait until the socket answers, CUPS_SERVER, and only then the queues, since lpadmin needs a
 * spooler that answers. The questions about jobs go through the library's default connection,
 * which the constructor points at the private socket and the destructor points back.
 */
#include "Support/Spooler/PrivateSpooler.h"

#include "Support/Wait.h"

#include <cstring>
#include <fstream>

#include <cups/cups.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace Vistaloom::Testing {

namespace {

constexpr auto genericPdfPpd = "/usr/share/ppd/cupsfilters/Generic-PDF_Printer-PDF.ppd";

// Appended to the generic PPD's text, so it starts with a line break of its own. Before each slash
// stands the choice as a job names it, after it the text shown to the user.
constexpr auto photoChoices = R"(
*OpenUI *MediaType/Media Type: PickOne
*OrderDependency: 10 AnySetup *MediaType
*DefaultMediaType: Plain
*MediaType Plain/Plain Paper: ""
*MediaType Glossy/Glossy Photo Paper: ""
*CloseUI: *MediaType
*OpenUI *cupsPrintQuality/Print Quality: PickOne
*OrderDependency: 10 AnySetup *cupsPrintQuality
*DefaultcupsPrintQuality: Normal
*cupsPrintQuality Draft/Draft: ""
*cupsPrintQuality Normal/Normal: ""
*cupsPrintQuality High/High: ""
*CloseUI: *cupsPrintQuality
)";

void WriteText(const std::filesystem::path& path, const std::string& text) {
    std::ofstream(path) << text;
}

// A socket's file is there from its bind, before the spooler listens on it, and a question put in between is
// refused; a connect that is taken is the sign that the spooler answers.
bool Answers(const std::filesystem::path& socketPath) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string name = socketPath.string();
    // The path must fit with its closing zero. A temporary folder with too long a path never
    // answers, and the constructor then throws once its wait is over.
    if (name.size() >= sizeof(address.sun_path))
        return false;
    std::memcpy(address.sun_path, name.c_str(), name.size() + 1);
    const int end = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (end < 0)
        return false;
    const bool taken = connect(end, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
    close(end);
    return taken;
}

} // namespace

PrivateSpooler::PrivateSpooler() : socket(folder / "cups.sock") {
    // cupsd refuses to run its filters as root, and its user must reach the folder.
    const bool isRoot = geteuid() == 0;
    for (const char* name : {"spool", "spool/tmp", "cache", "state", "log", "ppd"})
        std::filesystem::create_directories(folder / name);
    // Each folder is opened explicitly, because the mode that create_directories gives is cut by
    // the umask.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder.Path()))
        chmod(entry.path().c_str(), 0777);
    chmod(folder.Path().c_str(), 0777);

    const std::string root = folder.Path().string();
    WriteText(folder / "cupsd.conf", "Listen " + socket.string() + R"(
LogLevel warn
Browsing No
WebInterface No
DefaultAuthType None
DefaultPolicy open
<Policy open>
  <Limit All>
    Order allow,deny
    Allow all
  </Limit>
</Policy>
<Location />
  Order allow,deny
  Allow all
</Location>
)");
    WriteText(folder / "cups-files.conf",
              "FileDevice Yes\nServerRoot " + root + "\nRequestRoot " + root + "/spool\nTempDir " + root +
                  "/spool/tmp\nCacheDir " + root + "/cache\nStateDir " + root + "/state\nErrorLog " + root +
                  "/log/error_log\nAccessLog " + root + "/log/access_log\nPageLog " + root + "/log/page_log\n" +
                  (isRoot ? "User lp\nGroup lp\n" : "") + "SystemGroup root\n");

    daemon.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // With -f cupsd does not fork into the background, so this process stays the daemon itself and
    // the destructor's terminate reaches it.
    daemon.start("/usr/sbin/cupsd", {"-f", "-c", QString::fromStdString((folder / "cupsd.conf").string()), "-s",
                                     QString::fromStdString((folder / "cups-files.conf").string())});
    if (!daemon.waitForStarted() || !WaitUntil([&] { return Answers(socket); }))
        throw std::runtime_error("The private spooler did not start.");

    // Changed only once the spooler answers, so a failed start leaves the variable as it was. The
    // library keeps the server name it has once read; the null makes it go back to the default and
    // read the variable again.
    previousServer = qgetenv("CUPS_SERVER");
    qputenv("CUPS_SERVER", QByteArray::fromStdString(socket.string()));
    cupsSetServer(nullptr);

    AddQueue("Pdf", genericPdfPpd);
    std::ifstream generic(genericPdfPpd);
    const std::string ppd((std::istreambuf_iterator<char>(generic)), std::istreambuf_iterator<char>());
    WriteText(folder / "ppd" / "photo.ppd", ppd + photoChoices);
    AddQueue("Photo", folder / "ppd" / "photo.ppd");
}

PrivateSpooler::~PrivateSpooler() {
    // The members go after this body, the folder last of all, so cupsd gets up to ten seconds to
    // end while its spool and logs are still there.
    daemon.terminate();
    daemon.waitForFinished(10000);
    qputenv("CUPS_SERVER", previousServer);
    cupsSetServer(nullptr);
}

void PrivateSpooler::Administer(const QString& program, const QStringList& arguments) const {
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("CUPS_SERVER", QString::fromStdString(socket.string()));
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.start(program, arguments);
    // A program that cannot be started fails the wait as well, so it ends in the same exception as
    // one that takes too long or reports an error.
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        throw std::runtime_error((program + " failed.").toStdString());
}

void PrivateSpooler::AddQueue(const QString& queue, const std::filesystem::path& ppd) const {
    const auto output = OutputOf(queue);
    // The file is made beforehand and opened to everyone, since the spooler may write to it as
    // another user: lp, when the test runs as root.
    WriteText(output, {});
    chmod(output.c_str(), 0666);
    // The place of -E matters: after -p it enables the queue and lets it accept jobs, while before
    // it lpadmin would read it as a wish for encryption.
    Administer("/usr/sbin/lpadmin", {"-p", queue, "-E", "-v", "file://" + QString::fromStdString(output.string()), "-P",
                                     QString::fromStdString(ppd.string()), "-D", queue + " printer"});
}

void PrivateSpooler::Reject(const QString& queue) const {
    Administer("/usr/sbin/cupsreject", {queue});
}

bool PrivateSpooler::WaitUntilIdle(const QString& queue) const {
    return WaitUntil([&] {
        cups_job_t* jobs = nullptr;
        // The 0 asks for the jobs of all users, not just the caller's. An error gives -1, which
        // does not count as idle, so the wait goes on.
        const int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, queue.toUtf8().constData(), 0, CUPS_WHICHJOBS_ACTIVE);
        cupsFreeJobs(count, jobs);
        return count == 0;
    });
}

QStringList PrivateSpooler::JobTitles(const QString& queue) const {
    cups_job_t* jobs = nullptr;
    const int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, queue.toUtf8().constData(), 0, CUPS_WHICHJOBS_ALL);
    QStringList titles;
    // After an error the count is -1 and the list stays empty. The titles are copied, as the next
    // call frees the jobs with their strings.
    for (int i = 0; i < count; ++i)
        titles.push_back(QString::fromUtf8(jobs[i].title));
    cupsFreeJobs(count, jobs);
    titles.sort();
    return titles;
}

} // namespace Vistaloom::Testing

namespace Vistaloom::Testing {

QString PrivateSpooler::ReadLastJobAttribute(const QString& queue, const char* attribute) const {
    ipp_t* request = ippNewRequest(IPP_OP_GET_JOBS);
    const QByteArray uri = "ipp://localhost/printers/" + queue.toUtf8();
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri.constData());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "which-jobs", nullptr, "all");
    // Without this a spooler returns little more than each job's number and address.
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr, "all");
    // Frees the request too, so only the response is left to delete. A failed request gives null,
    // in which nothing is found, and the result is empty.
    ipp_t* response = cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/");
    QString value;
    // Runs through the attribute in every job of the response and overwrites the value each time,
    // so the last one found stays.
    for (ipp_attribute_t* found = ippFindAttribute(response, attribute, IPP_TAG_ZERO); found;
         found = ippFindNextAttribute(response, attribute, IPP_TAG_ZERO)) {
        char text[256];
        ippAttributeString(found, text, sizeof text);
        value = QString::fromUtf8(text);
    }
    ippDelete(response);
    return value;
}

QString PrivateSpooler::LastJobAttribute(const QString& queue, const char* attribute) const {
    // On a busy machine, a question put just after a job had ended has once come back without the job's attribute.
    // One that the spooler never reports still comes back empty.
    QString value;
    // The outcome can be ignored because the value tells it: it is still empty if the wait gave
    // up. An attribute that is never reported therefore costs the whole waiting time.
    std::ignore = WaitUntil([&] { return !(value = ReadLastJobAttribute(queue, attribute)).isEmpty(); });
    return value;
}

} // namespace Vistaloom::Testing
