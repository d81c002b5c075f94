#pragma once
// One decoded level file and the questions the board, its blocks and the menu arrangements ask of
// it. The record is shared with the owner, not copied: the editor's edits change the owner's record.
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

namespace game {

class Data {
  public:
    using Record = nlohmann::json;
    using RecordPtr = std::shared_ptr<Record>;

    // Wraps a level record; the owner is whoever made it (a level or an arrangement), may be null.
    Data(const void* owner, RecordPtr record);

    // Why a record cannot be played (empty when it can): shape, ids and the chain of arrangements.
    static std::string problem(const Record& record);

    // The shared record.
    const RecordPtr& getData() const { return data_; }
    // Replaces the shared record.
    void setData(RecordPtr record) { data_ = std::move(record); }
    // The object that made this one.
    const void* getParent() const { return parent_; }

    // Chapter number of the level.
    int getPathID() const;
    // Level number within its chapter.
    int getID() const;
    // The date ("YYYY-MM-DD") of a daily level; empty for a chapter's level.
    std::string getDailyDate() const;

    // The hue list, one per row from the top.
    const Record& getHues() const;
    // The hue with that id, or null.
    const Record* getHueByID(int id) const;
    // The top row's hue.
    const Record* getHeaderHue() const;
    // The bottom row's hue.
    const Record* getFooterHue() const;

    // The block list.
    const Record& getBlocks() const;
    // The block with that id, or null.
    const Record* getBlockByID(int id) const;

    // The arrangement list: move 1 is solved, the last is the start board.
    const Record& getMoves() const;
    // Number of arrangements (M).
    int getMoveCount() const;
    // The arrangement with that id, or null.
    const Record* getMoveByID(int id) const;
    // The solved arrangement.
    const Record* getFirstMove() const;
    // The start arrangement.
    const Record* getLastMove() const;
    // The row with that id inside the arrangement with that id, or null.
    const Record* getMoveRowByID(int moveID, int rowID) const;

    // The move-dot picture kind: "circle", the record's indicator, or "holiday/<indicator>" in chapter 1.
    std::string getMoveIndicatorType() const;

    // Editor only: appends an arrangement and writes the file.
    void addMove(const Record& move);
    // Editor only: keeps the solved arrangement alone and writes the file.
    void clearMoves();
    // Editor only: writes the whole record to its level file in the documents folder.
    void updateData();

  private:
    const Record& list(const char* key) const;
    const void* parent_;
    RecordPtr data_;
};

// A JSON number as an int; anything else is 0 (ids in level files are numbers).
int jsonInt(const nlohmann::json& value, const char* key);

}  // namespace game
