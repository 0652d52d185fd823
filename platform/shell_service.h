// Opening web pages, documents and programs with the desktop. Production goes
// through QDesktopServices and QProcess (a program with its own argument list, never
// a shell command line); tests install a RecordingShellService and assert what
// would have been opened.
#pragma once

#include "platform/scoped_install.h"

#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVector>

namespace nq {

class ShellService {
public:
    virtual ~ShellService() = default;
    virtual bool openWebPage(const QUrl& url) = 0;
    virtual bool openDocument(const QString& path) = 0;
    virtual bool startProgram(const QString& program, const QStringList& arguments,
                              const QString& workingFolder = {}) = 0;
};

// The service in use: the desktop one unless a test installed another.
ShellService& shellService();

// Test seam: the service (not owned) takes every request while the guard lives.
class ScopedShellService : public ScopedInstall<ShellService*> {
public:
    explicit ScopedShellService(ShellService& service);
};

// Records every request and answers with `result`; for tests.
class RecordingShellService : public ShellService {
public:
    struct Request {
        enum Kind { WebPage, Document, Program } kind;
        QString target;          // URL text, document path or program
        QStringList arguments;   // programs only
        QString workingFolder;   // programs only
    };


    bool openWebPage(const QUrl& url) override { return add({Request::WebPage, url.toString(), {}, {}}); }
    bool openDocument(const QString& path) override { return add({Request::Document, path, {}, {}}); }
    bool startProgram(const QString& program, const QStringList& arguments,
                      const QString& workingFolder = {}) override
    {
        return add({Request::Program, program, arguments, workingFolder});
    }

    QVector<Request> requests;
    bool result = true;

private:
    ScopedShellService installed_{*this};
    bool add(Request request) { requests.push_back(std::move(request)); return result; }
};

} // namespace nq
