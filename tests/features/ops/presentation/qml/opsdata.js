.pragma library

// Backend objects for the ops page tests, written as the backend writes them.

// An announcement `id` (revision 1, titled after its id) placed in `placements`, with `extra`
// members on top.
function announcement(id, placements, extra) {
    const result = { id: id, revision: 1, title: id, placements: placements };
    for (const key in extra)
        result[key] = extra[key];
    return result;
}

// A release of build 12 ("1.1.0") with `extra` members on top.
function release(extra) {
    const result = {
        id: "ios-12", platform: "ios", channel: "stable", version: "1.1.0", buildNumber: 12,
        downloadUrl: "https://dl.example.com/app.ipa"
    };
    for (const key in extra)
        result[key] = extra[key];
    return result;
}

// A bootstrap offering `release` under `policy`, with the install guide configured.
function offering(policy, releaseExtra) {
    return {
        update: { policy: policy, target: release(releaseExtra) },
        config: { links: { iosInstallGuide: "https://guide.example.com/ios" } }
    };
}
