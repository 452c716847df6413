// Runs the built lumeria-import program as a user does, and checks what it
// printed. For the test programs built with LUMERIA_IMPORT_TOOL.
#pragma once

#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <string>
#include <vector>

namespace lumeria::test {

struct ToolRun {
    int exitCode = -1; // -1: the program crashed or did not end in time
    std::string out;
    std::string err;
};

// Runs `program` (lumeria-import unless told) with `args` in `environment`
// and waits up to two minutes for it to end.
inline ToolRun RunTool(const QStringList& args, const QString& program = QStringLiteral(LUMERIA_IMPORT_TOOL),
                       const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment()) {
    QProcess tool;
    tool.setProcessEnvironment(environment);
    tool.start(program, args);
    tool.waitForFinished(120000);
    ToolRun run;
    run.exitCode = tool.exitStatus() == QProcess::NormalExit ? tool.exitCode() : -1;
    run.out = tool.readAllStandardOutput().toStdString();
    run.err = tool.readAllStandardError().toStdString();
    return run;
}

// Expects `run` to have ended with `exitCode`, each of `out` in what it
// printed and each of `err` in its error output.
inline void ExpectRun(const ToolRun& run, int exitCode, const std::vector<std::string>& out,
                      const std::vector<std::string>& err) {
    EXPECT_EQ(run.exitCode, exitCode) << run.out << run.err;
    for (const std::string& part : out)
        EXPECT_NE(run.out.find(part), std::string::npos) << "'" << part << "' not in stdout: " << run.out;
    for (const std::string& part : err)
        EXPECT_NE(run.err.find(part), std::string::npos) << "'" << part << "' not in stderr: " << run.err;
}

} // namespace lumeria::test
