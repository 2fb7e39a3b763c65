#pragma once
// File operations of the XML reader and of safe saving.

#include <string>

namespace XmlFileOps {

// A read-only look (a tool that only lists): the reader takes a backup or a save cut short in
// place without moving anything, nothing is kept aside, and no document is saved.
void SetReadOnly(bool readOnly);
bool IsReadOnly();

// Deletes the file; false when it could not be deleted (also when it did not exist).
bool Delete(const std::string& path);
// Renames; never replaces an existing target. False when the move failed.
bool MoveNoReplace(const std::string& from, const std::string& to);
// Renames, replacing the target in one step: at every instant the target's name holds either the
// old or the new file. Only for a replacement whose old text is no longer needed.
bool Replace(const std::string& from, const std::string& to);
// Gives the file a second name (a hard link; a copy on the disk where links are not possible).
// Never replaces an existing target. False with errno set on failure.
bool AddName(const std::string& from, const std::string& to);
// The file's last change in nanoseconds; -1 when it does not exist.
long long ModificationTime(const std::string& path);
// Makes the renames in the folder of the file durable.
void SyncFolderOf(const std::string& path);

// Who says where a file was kept: this function, in the log and on stderr, or the caller, which
// tells the player itself (the log still has it, and a failed move is said on stderr as well).
enum class KeptTelling { HERE, CALLER };
// How a file is kept aside: moved out of its place, or given the kept name beside it (the file stays
// where it is until a whole text replaces it).
enum class KeptHow { MOVED, ADDED };
// Keeps a file the program could not use where no later save replaces it, under the first free
// name path + ".unreadable-" + n (past the names taken, one more than the highest): a kept name
// that holds the same text already is taken again. why: what is wrong with it in words ("holds no
// player"); empty for a file that cannot be read. The kept name; empty when there was no such file
// or it could not be kept (then said too).
std::string KeepAside(const std::string& path, const std::string& why = std::string(),
                      KeptTelling telling = KeptTelling::HERE, KeptHow how = KeptHow::MOVED);

}  // namespace XmlFileOps
