#pragma once
// A tab-separated table from `assets/`: comment lines that start with '#', a row of column names, then
// the rows. A cell that is missing or is no number reads as empty or as the fallback, never as an error.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace marovelle {

class Assets;
class Messages;

class Table {
public:
    class Row {
    public:
        const std::string& text(std::string_view column) const;
        int integer(std::string_view column, int fallback = 0) const;
        double number(std::string_view column, double fallback = 0) const;
        const std::vector<std::string>& cells() const { return cells_; }

    private:
        friend class Table;
        std::shared_ptr<const std::vector<std::string>> columns_;
        std::vector<std::string> cells_;
    };

    // A file that is missing gives an empty table; a row with too many cells is named and left out.
    static Table load(const std::string& path, Assets& assets, Messages& messages);

    const std::vector<std::string>& columns() const { return *columns_; }
    const std::vector<Row>& rows() const { return rows_; }

    // The first row with this in its first column, or null.
    const Row* find(std::string_view key) const;
    const Row* find(int key) const { return find(std::to_string(key)); }

private:
    std::shared_ptr<std::vector<std::string>> columns_ = std::make_shared<std::vector<std::string>>();
    std::vector<Row> rows_;
};

}  // namespace marovelle
