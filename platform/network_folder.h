// Whether a folder lies on a network file system: NFS or SMB/CIFS (Linux, by
// statfs), a network drive or share (Windows). The one file-system question the
// seat test asks; tests answer it through ScopedNetworkFolders.
// Never here: what a client seat may or may not do.
//
//     if (isNetworkFolder(dataFolder)) ...   // a client seat of a network installation
#pragma once

#include "platform/scoped_install.h"

#include <QString>

#include <functional>

namespace nq {

// True when the folder (or, while it does not exist, its nearest existing parent)
// is on a network file system.
bool isNetworkFolder(const QString& folder);

using NetworkFolderTest = std::function<bool(const QString& folder)>;

// Test seam: the given test answers isNetworkFolder while the guard lives.
class ScopedNetworkFolders : public ScopedInstall<NetworkFolderTest> {
public:
    explicit ScopedNetworkFolders(NetworkFolderTest test);
};

} // namespace nq
