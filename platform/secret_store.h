// Secrets kept for this PC and this user only (the password of an outside service's
// account), never in the shared data folder. On Linux the store is a folder under
// the user's configuration folder ($XDG_CONFIG_HOME/NQRun/secrets, mode 0700) with
// one file per secret (mode 0600), written whole and renamed into place. On Windows
// the same interface sits over the user's data-protection API (not built here, like
// the engine's Windows file layer). A secret's name never becomes a path: the file is
// named by a digest of it. Nothing here logs a value.
//
//     xb::Result<std::optional<QString>> pw = secretStore().read(name);
//     if (const xb::Status s = secretStore().write(name, typed); !s) ...
#pragma once

#include "platform/scoped_install.h"
#include "xbase/result.h"

#include <QString>

#include <optional>

namespace nq {

class SecretStore {
public:
    virtual ~SecretStore() = default;
    // The secret, or nothing when none is kept under that name.
    virtual xb::Result<std::optional<QString>> read(const QString& name) const = 0;
    [[nodiscard]] virtual xb::Status write(const QString& name, const QString& value) = 0;
    // Forgetting a secret that is not kept is no error.
    [[nodiscard]] virtual xb::Status remove(const QString& name) = 0;
};

// The store in use: the user's own unless a test installed another.
SecretStore& secretStore();

// Test seam: the store (not owned) takes every request while the guard lives.
class ScopedSecretStore : public ScopedInstall<SecretStore*> {
public:
    explicit ScopedSecretStore(SecretStore& store);
};

// The store in one folder readable only by its owner (a user's configuration folder;
// tests give each "PC" a folder of its own).
class FileSecretStore : public SecretStore {
public:
    explicit FileSecretStore(QString folder);

    xb::Result<std::optional<QString>> read(const QString& name) const override;
    xb::Status write(const QString& name, const QString& value) override;
    xb::Status remove(const QString& name) override;

    // The file that holds a secret of that name.
    QString fileOf(const QString& name) const;

private:
    QString folder_;
};

} // namespace nq
