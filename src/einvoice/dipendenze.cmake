# libxml2, for reading received e-invoices and checking written ones against the schema files the
# user keeps, is loaded at its first use (core/LibreriaXml.h), not with the program.
