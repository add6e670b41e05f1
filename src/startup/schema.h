#pragma once
#include <sqlite3.h>

#include <string>
#include <vector>

// The tables and fields of a title's database, in one place: the demo-title
// generator creates them from here, the tests build their fixtures from here,
// and docs/formats.md lists the same.
namespace schema {

struct Field {
    const char* name;
    const char* type;  // "integer", "real" or "text"
};

struct Table {
    const char* name;
    std::vector<Field> fields;
};

const std::vector<Table>& tables();
const Table* find_table(const std::string& name);

// CREATE TABLE text of one table.
std::string create_sql(const Table& t);

// Creates every table in an open database; false with a message on failure.
bool create_all(sqlite3* db, std::string& error);

}  // namespace schema
