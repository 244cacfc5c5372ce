// Installing one database so that a failure leaves its folder as it was.
//
// The archive is unpacked into a hidden staging folder of this run inside the database folder
// (one file system, so every later step is a rename that needs no space), then its files are
// put in place one by one: a file already standing at a name is first moved into a hidden backup
// folder of this run, and every step is written down. A failure undoes the steps in reverse: the
// new files go, the old ones come back, folders made for the new files go when left empty. Files
// the archive does not name are never touched, and no folder is ever swapped or deleted whole, as
// the database folders may hold the user's own files.
//
// Before the first step, the whole plan (every folder to make, every file to add or replace) is
// saved in the backup folder. A run killed while it puts files in place leaves its backup folder
// with that plan, and the next run that installs into the folder undoes the killed run's steps
// from it before anything else, so the folder holds the old database whole again.
//
// Names are matched against what stands in the folder whatever their case, as the platform does,
// and a read-only file keeps its content (the unpacking into the folder itself always did so).
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

class TDatabaseStaging {
public:
    // `folder`: the database folder, a native path that exists.
    explicit TDatabaseStaging(std::string folder);
    // Removes this run's staging and backup folders (after a success or an undone failure).
    virtual ~TDatabaseStaging();
    TDatabaseStaging(const TDatabaseStaging&) = delete;
    TDatabaseStaging& operator=(const TDatabaseStaging&) = delete;

    // Removes the staging folders an earlier, ended run left in the folder and undoes what a run
    // killed while putting files in place had done, then makes this run's staging folder; false
    // with errno set when it cannot be made.
    bool Prepare();
    // Where the archive is to be unpacked (with a trailing '/').
    std::string StagingFolder() const { return staging_ + "/"; }

    // Puts every staged file in place; on failure undoes every step and answers false, with the
    // file concerned and the errno in FailedPath and Error.
    bool Commit();
    const std::string& FailedPath() const { return failedPath_; }
    int Error() const { return error_; }

protected:
    // Called after each step of Commit is taken and written down; lets a test end the process
    // between two steps.
    virtual void OnStepTaken() {}

private:
    struct TStep {
        std::string target; // the file or folder put in place
        std::string backup; // where the file it replaced waits, empty when there was none
        bool folder = false;
    };
    bool SavePlan(const std::vector<std::pair<std::string, bool>>& entries);
    bool PlaceFolder(const std::string& relative);
    bool PlaceFile(const std::string& relative);
    // The path in the database folder that `relative` names, matched whatever its case as
    // win::ResolvePath matches it; each folder is listed once per commit.
    std::string Resolve(const std::string& relative);
    // Notes a name this run put into a folder already listed.
    void Added(const std::string& target);
    bool Fail(const std::string& path, int error);
    void Undo();

    std::string folder_;
    std::string staging_;
    std::string backup_;
    std::vector<TStep> journal_;
    // Per resolved folder: its entries' folded names, each with the least of the names that fold
    // to it; and the resolved path of every folder of the archive placed so far.
    std::map<std::string, std::map<std::u16string, std::string>> listings_;
    std::map<std::string, std::string> resolvedFolders_;
    std::string failedPath_;
    int error_ = 0;
};
