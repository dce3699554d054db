# SQLite itself, for the ledger rules registered as functions on the company's connection.
find_package(SQLite3 REQUIRED)
target_link_libraries(corvella_warehouse PRIVATE SQLite::SQLite3)
