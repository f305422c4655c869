/*
 * Parses tab-separated text into rows whose cells are looked up by column name. `load` takes the
 * first line that is neither blank nor a comment as the column names and copies later ones into
 * rows that share this one list. `text` resolves a name through the list, and `integer` and
 * `number` parse what it returns.
 */
#include "stage/table.h"

#include <algorithm>

#include "stage/device.h"
#include "stage/text.h"

namespace marovelle {

const std::string& Table::Row::text(std::string_view column) const {
    static const std::string none;
    // An unknown name gives an index equal to the column count. `load` keeps no row with more
    // cells than that, so the test below catches unknown names as well as short rows.
    const auto index = static_cast<std::size_t>(std::ranges::find(*columns_, column) - columns_->begin());
    return index < cells_.size() ? cells_[index] : none;
}

int Table::Row::integer(std::string_view column, int fallback) const {
    return parseInt(text(column)).value_or(fallback);
}

double Table::Row::number(std::string_view column, double fallback) const {
    return parseNumber(text(column)).value_or(fallback);
}

Table Table::load(const std::string& path, Assets& assets, Messages& messages) {
    Table table;
    const std::string content = assets.read(path).value_or("");
    int lineNumber = 0;
    for (std::string_view line : split(content, '\n')) {
        ++lineNumber;
        if (line.ends_with('\r')) {
            line.remove_suffix(1);
        }
        if (line.empty() || line.starts_with('#')) {
            continue;
        }
        const auto cells = split(line, '\t');
        if (table.columns_->empty()) {
            table.columns_->assign(cells.begin(), cells.end());
        } else if (cells.size() > table.columns_->size()) {
            messages.report(path + ":" + std::to_string(lineNumber) + ": more cells than columns");
        } else {
            Row& row = table.rows_.emplace_back();
            row.columns_ = table.columns_;
            row.cells_.assign(cells.begin(), cells.end());
        }
    }
    return table;
}

const Table::Row* Table::find(std::string_view key) const {
    // `front` needs a cell to exist: `split` returns at least one stretch, so a row from `load`
    // has one.
    const auto row = std::ranges::find_if(rows_, [&](const Row& each) { return each.cells_.front() == key; });
    return row == rows_.end() ? nullptr : &*row;
}

}  // namespace marovelle
