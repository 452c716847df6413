// lumeria-import: turns a Bible text in a public format into the Books folder
// the program reads.
#include "core/settings.h"
#include "import/importer.h"
#include "import/library.h"
#include "import/locations.h"
#include "import/translation.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLocale>

#include <cstdio>

namespace {

// The tool's own messages, translated with the import's.
class TTool {
    // Gives the class a static tr() without QObject or moc. Translations are looked up under the
    // context "ImportTool", the macro's argument, and not under the class's name, so a changed
    // argument would leave the messages in their source language.
    Q_DECLARE_TR_FUNCTIONS(ImportTool)
};

// Adds one line end of its own, so a text that already ends in one is followed by a blank line;
// the usage errors in main use this to set the message off from the help.
void Print(std::FILE* stream, const QString& text) {
    // qPrintable points into a temporary byte array in the local 8-bit encoding that lives only to
    // the end of this statement, so the pointer must not be kept in a variable.
    std::fputs(qPrintable(text + u'\n'), stream);
    // Output to a pipe or a file is buffered in blocks; flushing after each text shows progress as
    // it happens and keeps stdout and stderr in order when both go to one place.
    std::fflush(stream);
}

// A message that may quote what a file holds (a line of the input, a book's
// name, a value of a manifest): its control characters are printed escaped,
// so that none of them drives the terminal.
void PrintMessage(std::FILE* stream, const QString& text) {
    // The escaping is done before Print adds its line end, so that line end stays a real one.
    Print(stream, lumeria::import::PrintableText(text, true));
}

} // namespace

// Works in three stages: the command line is parsed and checked, the folders and ids are settled,
// then one of three jobs runs: list, remove or import. Each stage returns by itself: 2 for a wrong
// command line, 1 for a std::exception thrown by the job, 0 otherwise.
int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    // This name holds only while the command line is read; the reader's application name replaces
    // it further down, before the default folders are worked out.
    QCoreApplication::setApplicationName(QStringLiteral("lumeria-import"));
    QCoreApplication::setApplicationVersion(QStringLiteral(LUMERIA_VERSION));
    // Messages in the language the user's locale asks for: Russian or English.
    lumeria::import::InstallImportTranslation(QLocale(QLocale::system().uiLanguages().value(0)));

    // The description is plain literal text outside tr(), so it stays English while the tool's own
    // messages are translated. It states the exit statuses and the forms of the options, and has
    // to be changed together with the code below.
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Turns a Bible text into the book files Lumeria reads (Book1.boo .. Book66.boo, Windows-1251).\n"
        "\n"
        "The input is one of\n"
        "  - a folder of UTF-8 text files (*.txt, e.g. 01-Gen.txt .. 66-Rev.txt), one verse a line:\n"
        "    \"Abbr C:V text\", e.g. \"Gen 1:1 <text of the verse>\";\n"
        "      lumeria-import ~/synodal-text\n"
        "  - a folder of USFM files (*.usfm, *.sfm), one book a file, known by its \\id code (GEN .. REV):\n"
        "      lumeria-import ~/synodal-usfm\n"
        "  - a .zip holding such USFM files, at its top or in one folder inside it:\n"
        "      lumeria-import ~/Downloads/rus-synodal_usfm.zip\n"
        "  - one OSIS XML file (root element osis; verses as containers or milestones):\n"
        "      lumeria-import ~/Downloads/synodal.osis.xml\n"
        "  - one Zefania XML file (XMLBIBLE/BIBLEBOOK[@bnumber]/CHAPTER[@cnumber]/VERS[@vnumber]):\n"
        "      lumeria-import ~/Downloads/synodal-zefania.xml\n"
        "  - an installed SWORD module, by name or by the path of its .conf file (SWORD_PATH, ~/.sword\n"
        "    and the system's module folders are searched); the Psalms keep the module's numbering:\n"
        "      lumeria-import sword:KJV\n"
        "      lumeria-import /usr/share/sword/mods.d/engKJV2006eb.conf\n"
        "Notes, cross references and headings are left out; a Psalm's title starts its verse 1, as in\n"
        "the Synodal numbering; books outside the 66 (deuterocanonical books, front matter) are skipped\n"
        "with a warning.\n"
        "Books are known by their usual abbreviations (Gen, Exod, Ps, Matt, Rom, Jas, Rev, ...; English or\n"
        "Russian) or their number in the Western order, and are put in the Russian Synodal order (the\n"
        "general letters before Paul's). All 66 books must be there.\n"
        "\n"
        "The whole input is checked before anything is written, and the 66 books replace the old ones all\n"
        "or nothing: on a fault, a full disk included, the existing book files stay as they were and the\n"
        "exit status is 1 (2 for a wrong command line). A missing or empty verse is written as a blank "
        "line,\n"
        "with a warning, so that the numbering of the verses after it holds.\n"
        "\n"
        "Beside the main text, a library of further texts is kept in the folder Texts beside the books\n"
        "folder, one folder a text, for reading side by side:\n"
        "      lumeria-import --text kjv sword:engKJV2006eb\n"
        "      lumeria-import --list\n"
        "      lumeria-import --remove kjv\n"
        "Without a books folder, --list lists the texts of every folder Lumeria reads (Books beside\n"
        "this program, the per-user and the system data folders), the main text of the first that has\n"
        "one and each other text once: where two folders hold a text of the same id, the first one's is\n"
        "read and the other is named on the error output; --remove removes the text listed.\n"
        "Each text is written with a manifest (Text.ini: name, short name, language, verse numbering,\n"
        "source, date) filled from what the input says of itself and from --name, --short-name,\n"
        "--language and --versification."));
    // parse() is used below instead of process(), so neither --help nor --version acts by itself;
    // the returned options are kept to be asked for with isSet().
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    const QCommandLineOption quiet({QStringLiteral("q"), QStringLiteral("quiet")},
                                   QStringLiteral("Print only warnings, errors and the summary."));
    parser.addOption(quiet);
    // The last argument, the value's name, is what makes the option take a value. --list below has
    // none and is a plain switch, so in "--list /data/Books" the folder is a positional argument.
    const QCommandLineOption textOption(
        QStringLiteral("text"),
        QStringLiteral("Add the input to the library of texts as text <id> (letters, digits, - and _), or "
                       "replace that text; without it the input replaces the main text."),
        QStringLiteral("id"));
    const QCommandLineOption listOption(
        QStringLiteral("list"), QStringLiteral("Print each text of the library: id, name, short name, "
                                               "language, numbering, folder and kind (Bible, Commentary or "
                                               "Dictionary), tab-separated."));
    // The id is this option's value and not a positional argument: "--remove kjv /data/Books"
    // leaves only the folder in args.
    const QCommandLineOption removeOption(
        QStringLiteral("remove"), QStringLiteral("Remove text <id> from the library, all or nothing."),
        QStringLiteral("id"));
    const QCommandLineOption nameOption(QStringLiteral("name"),
                                        QStringLiteral("The text's name, over what the input says."),
                                        QStringLiteral("name"));
    const QCommandLineOption shortNameOption(
        QStringLiteral("short-name"),
        QStringLiteral("The text's short name (at most 8 characters) for column headers and copies."),
        QStringLiteral("name"));
    const QCommandLineOption languageOption(
        QStringLiteral("language"), QStringLiteral("The text's language, an ISO 639 code (en, ru, uk)."),
        QStringLiteral("code"));
    const QCommandLineOption versificationOption(
        QStringLiteral("versification"),
        QStringLiteral("The text's verse numbering as SWORD names it (Synodal, KJV, ...); without it, the "
                       "one the input states, else the one its verse counts fit."),
        QStringLiteral("system"));
    // Only options handed to the parser are known to it; one that is defined above but left out
    // here would be refused by parse() as unknown.
    parser.addOptions({textOption, listOption, removeOption, nameOption, shortNameOption, languageOption,
                       versificationOption});
    // Positional arguments are declared for the help text alone. The parser does not check how
    // many are given; the tests on args.size() below do.
    parser.addPositionalArgument(
        QStringLiteral("input"),
        QStringLiteral("Folder of text or USFM files, a USFM .zip, an OSIS or Zefania XML "
                       "file, sword:NAME or a SWORD module's .conf file."));
    parser.addPositionalArgument(
        QStringLiteral("books"),
        QStringLiteral("Folder to write the book files into (created when missing); "
                       "default: Books beside this program when it exists or can be "
                       "made there, otherwise the per-user data folder, where Lumeria "
                       "looks. The library's further texts are kept in Texts beside it."),
        QStringLiteral("[books]"));
    // A wrong command line exits with 2, like a missing argument.
    if (!parser.parse(QCoreApplication::arguments())) {
        Print(stderr, QStringLiteral("lumeria-import: ") + parser.errorText() + u'\n');
        Print(stderr, parser.helpText());
        return 2;
    }
    // Asked before the arguments are counted, so that --help or --version without an input
    // succeeds instead of ending as a usage error.
    if (parser.isSet(help)) {
        Print(stdout, parser.helpText());
        return 0;
    }
    if (parser.isSet(version)) {
        Print(stdout, QStringLiteral("lumeria-import ") + QCoreApplication::applicationVersion());
        return 0;
    }

    const QStringList args = parser.positionalArguments();
    // True for both jobs that take no input. It also decides where the books folder stands among
    // the positional arguments.
    const bool listing = parser.isSet(listOption) || parser.isSet(removeOption);
    // Refuses, for example, "--list in Books" (two arguments), "--remove kjv --text kjv", and
    // --list together with --remove.
    if (listing && (args.size() > 1 || parser.isSet(textOption) ||
                    (parser.isSet(listOption) && parser.isSet(removeOption)))) {
        Print(stderr, TTool::tr("lumeria-import: --list and --remove take no input, only the books "
                                "folder, and not each other\n"));
        Print(stderr, parser.helpText());
        return 2;
    }
    // An import needs one or two arguments. Past this test args[0] exists whenever the job is an
    // import, which the reading of the input below relies on.
    if (!listing && (args.isEmpty() || args.size() > 2)) {
        Print(stderr, TTool::tr("lumeria-import: give an input and, optionally, the books folder\n"));
        Print(stderr, parser.helpText());
        return 2;
    }
    // The reader's names: they make the per-user data folder the two share.
    QCoreApplication::setOrganizationName(QString::fromLatin1(lumeria::kOrganizationName));
    // Has to come before ImportTargetFolder and StandardBooksFolders are called, because Qt builds
    // per-user data paths from the names set at the time it is asked.
    QCoreApplication::setApplicationName(QString::fromLatin1(lumeria::kApplicationName));
    const QString input = listing ? QString() : args[0];
    // The index of the books folder in args. For "synodal.zip /data/Books" it is 1 and the size 2,
    // so args[1] is the folder; for "--list /data/Books" it is 0 and the size 1, so args[0] is.
    // Without a folder the size equals the index.
    const qsizetype booksArg = listing ? 0 : 1;
    // The size is tested first, so the index is in range. An empty argument, such as a quoted
    // shell variable that is not set, would otherwise count as a folder given.
    if (args.size() > booksArg && args[booksArg].isEmpty()) {
        Print(stderr, TTool::tr("lumeria-import: the books folder is an empty path; give a folder\n"));
        return 2;
    }
    const bool folderGiven = args.size() > booksArg;
    // A relative path is taken from the current directory and made absolute, whether or not the
    // folder exists yet. ImportTargetFolder is asked only when no folder was given.
    const QString books =
        QFileInfo(folderGiven ? args[booksArg] : lumeria::import::ImportTargetFolder()).absoluteFilePath();
    // Without a folder, --list and --remove take the library the reader reads,
    // across all its data folders.
    const QStringList library =
        folderGiven ? QStringList{books}
                    : lumeria::import::LibraryFolders(lumeria::import::StandardBooksFolders());
    const QString id = parser.isSet(textOption) ? parser.value(textOption)
                                                : QString::fromLatin1(lumeria::import::kMainTextId);
    // An option that was not given yields an empty string, which the loop passes over. The main
    // text's id is the program's own and is not tested. The check stands before the try block, so
    // a malformed id ends with 2 like other usage errors.
    for (const QString& given : {parser.isSet(textOption) ? id : QString(), parser.value(removeOption)}) {
        if (!given.isEmpty() && !lumeria::import::IsTextId(given)) {
            // Print does not escape anything, so the id is escaped here before it is quoted back.
            Print(stderr, TTool::tr("lumeria-import: \"%1\" is not a text id: 1 to 32 Latin letters a-z or "
                                    "A-Z, digits, - or _, from a letter or digit\n")
                              .arg(lumeria::import::PrintableText(given)));
            return 2;
        }
    }

    lumeria::import::TImportLog log;
    // With --quiet no progress handler is set; the warning handler below is set in either case.
    if (!parser.isSet(quiet))
        log.progress = [](const lumeria::import::TImportProgress& step) {
            // A step can carry no text; printing it would put a blank line into the output.
            if (!step.text.isEmpty())
                PrintMessage(stdout, step.text);
        };
    // Warnings go to stderr, so stdout can be piped on without them. They do not change the exit
    // status.
    log.warning = [](const QString& text) { PrintMessage(stderr, TTool::tr("warning: %1").arg(text)); };
    try {
        if (parser.isSet(listOption)) {
            // One line a text, its fields between tabs: a tab, a line end or
            // a terminal's escape in a field is printed escaped.
            for (const auto& t : lumeria::import::ListTexts(library)) {
                const auto& m = t.manifest;
                QStringList fields;
                // The order of the columns is the one the help of --list promises: seven fields,
                // ending with the folder and the kind. An empty field keeps its place, so two tabs
                // then stand side by side.
                for (const QString& field : {t.id, m.name, m.shortName, m.language, m.versification,
                                             QDir::toNativeSeparators(t.folder),
                                             QString::fromLatin1(lumeria::TextKindName(t.Kind()))})
                    fields << lumeria::import::PrintableText(field);
                // The fields were escaped one by one before the join, so the six tabs added here
                // are separators and stay raw.
                Print(stdout, fields.join(u'\t'));
                // Only the first of texts of one id is read; the others are
                // named, so that nothing disappears unsaid.
                for (const QString& hidden : t.hidden)
                    PrintMessage(
                        stderr,
                        TTool::tr("lumeria-import: %1: text \"%2\" not read, the one in %3 has "
                                  "its id")
                            .arg(QDir::toNativeSeparators(hidden), t.id, QDir::toNativeSeparators(t.folder)));
            }
            return 0;
        }
        if (parser.isSet(removeOption)) {
            // The text listed under that id, wherever it lives.
            const auto found = lumeria::import::FindText(library, parser.value(removeOption));
            // When no listed text has the id, the removal is still tried in books, which is the
            // given folder or the default one.
            lumeria::import::RemoveText(found ? found->booksFolder : books, parser.value(removeOption), log);
            // Reached only when RemoveText did not throw.
            Print(stdout, TTool::tr("Removed text %1").arg(parser.value(removeOption)));
            return 0;
        }
        // The values are matched to the fields by position, and all four are strings, so a swapped
        // pair would still compile. An option that was not given is passed as an empty string.
        const lumeria::import::TTextOptions options{parser.value(nameOption), parser.value(shortNameOption),
                                                    parser.value(languageOption),
                                                    parser.value(versificationOption)};
        const auto summary = lumeria::import::ImportText(input, books, id, options, log);
        // Commentaries and dictionaries are summed up by their entries, a Bible by its books,
        // chapters and verses.
        if (summary.kind != lumeria::ETextKind::Bible) {
            const QString folder = QDir::toNativeSeparators(lumeria::import::TextFolder(books, id));
            PrintMessage(stdout, (summary.kind == lumeria::ETextKind::Commentary
                                      ? TTool::tr("Imported %1 commentary entries into %2")
                                      : TTool::tr("Imported %1 dictionary entries into %2"))
                                     .arg(summary.entries)
                                     .arg(folder));
            return 0;
        }
        // The folder is filled in last on purpose of order: each arg() call searches the whole
        // text again for the lowest marker, so a path holding "%2" would be altered by any call
        // after it. The numbers before it cannot hold a marker.
        PrintMessage(stdout, TTool::tr("Imported %1 books, %2 chapters, %3 verses into %4")
                                 .arg(summary.books)
                                 .arg(summary.chapters)
                                 .arg(summary.verses)
                                 .arg(QDir::toNativeSeparators(lumeria::import::TextFolder(books, id))));
        return 0;
    } catch (const std::exception& e) {
        // The exception's text is read as UTF-8, which keeps Cyrillic names whole, and goes
        // through PrintMessage because it may quote the input.
        PrintMessage(stderr, TTool::tr("lumeria-import: error: %1").arg(QString::fromUtf8(e.what())));
        return 1;
    }
}
