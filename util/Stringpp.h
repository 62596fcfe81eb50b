// String utilities: conversions between strings and numbers, character-class and
// syntax tests, case conversion, trimming and substitution, substrings, records,
// tokens and path helpers. Every function works on copies; only the out-parameters
// named `rest` and `found` are written. Positions count from 0. Characters are
// taken as bytes (0 to 255); the accented letters known here are ISO 8859-1 codes.
// None of these functions reports an error: every text reads as some number and
// every test answers 0 or 1. A few write a diagnostic line on standard error.
#pragma once

#include <string>

// ---- Characters and C strings

// A new[]-allocated copy of s with a terminating 0; the caller delete[]s it.
char* Stoa(const std::string& s);
std::string ctoS(char c);
int char_occurences(const std::string& s, char c);
// Word character: an ASCII letter, a digit, '_' or '@'.
int est_lc(char c);
// 'A'-'Z', 'a'-'z', 181, 192-214, 217-246, 249-253 and 255.
int check_ISO_8859_1_alphabetical_letter(char c);

// ---- Reading numbers (32-bit results wrap modulo 2^32)

// Decimal without any check: every character after the first counts as
// (character - '0'), so "12a" reads as 169.
int Stoi(std::string s);
int Stol(std::string s);
long long Stoll(std::string s);
// Decimal number with the given separator; the first other character ends it.
double Stod(std::string s, char separator);
// Hexadecimal; a character that is no hexadecimal digit adds 0 but still shifts.
int Stouhex(const std::string& s);
// Hexadecimal whose first digit above '7' makes it negative: "80" is -128.
int Stoshex(const std::string& s);
int Stoubin(const std::string& s);
// Binary whose first character is the sign bit: "101" is -3, "0101" is 5.
int Stosbin(const std::string& s);
// The hexadecimal digits before marker ("1Fh"); without marker the text reads as
// decimal and the line "Decimal Conversion <value>" goes to standard error.
int Stohex(const std::string& s, const std::string& marker);
// The hexadecimal digits from marker on ("0x1F"); without marker, decimal.
int Stoloruhex(const std::string& marker, const std::string& s);

// ---- Syntax tests

int checkuint(const std::string& s);
int checkint(const std::string& s);
int checkhex(const std::string& s);
// Hexadecimal digits and a final lower-case 'h'.
int checkhexintel(const std::string& s);
int checkbin(const std::string& s);
// Accepts everything, saying so on standard error.
int checkdouble(const std::string& s);
int checkvarname(const std::string& s);
int checkvarname_with_pre_underscore(const std::string& s);
int beginbynumber(const std::string& s);

// ---- Writing numbers

std::string unslong2S(unsigned long v);
std::string long2S(long v);
// Fixed point with `decimals` digits after the point (none, but the point, for 0).
std::string dtoS(double d, int decimals);
// Base 8 written with the letters 'A' (0) to 'H' (7).
std::string unslongbyS(unsigned long v);
// Bits 7 down to 0.
std::string bin8toS(int v);
// The lowest 4, 8, 16 or 32 bits as lower-case hexadecimal digits.
std::string hex1toS(int v);
std::string hex2toS(int v);
std::string hex4toS(int v);
std::string hex8toS(long v);

// ---- Case

// ASCII upper case; bytes from 128 up are dropped.
std::string upcase(std::string s);
// ASCII lower case; bytes from 128 up are kept.
std::string downcase(std::string s);
// As upcase, but the accented letters of French become their plain capitals.
std::string upcase_accent(std::string s);

// ---- Trimming, substitution and cutting

// Without leading and trailing ' '.
std::string cancel_begin_end_spaces(const std::string& s);
std::string clever_substitute_space(const std::string& s, char c);
std::string substitute_char(const std::string& s, char c, const std::string& by);
std::string substitute_char(const std::string& s, char c, char by);
std::string substitute_string(const std::string& s, const std::string& from, const std::string& to);
// Replaces the occurrences of token that stand as a whole word.
std::string substitute_token(const std::string& s, const std::string& token, const std::string& by);
std::string latex_String_filter(const std::string& s);
// s without its first and last characters.
std::string bdelete(const std::string& s);

// ---- Substrings and searching

// Positions from up to to - 1, as far as they lie inside s.
std::string my_at(const std::string& s, int from, int to);
std::string my_after(const std::string& s, int from);
std::string my_before(std::string s, int n);
int find(std::string s, std::string needle);
int contains(std::string s, std::string needle);
// The first occurrence of token is not followed by a letter, digit or accented letter.
int contains_token(std::string s, std::string token);

// ---- Records and tokens (rest may be the very string s)

std::string next_record(const std::string& s, char sep, std::string& rest);
// Any character of the C string seps ends the record and is stored in found
// (' ' when none occurs).
std::string next_record(const std::string& s, char* seps, std::string& rest, char& found);
std::string last_record(const std::string& s, char sep, std::string& rest);
// The next word (or single other character) after the leading seps.
std::string next_Stringtoken(std::string s, char sep, std::string* rest);

// ---- Paths

std::string supress_filename_extension(const std::string& path);
// path relative to the directory base (the current directory when base is empty);
// the steps are traced on standard error.
std::string relative_directory_path(const std::string& path, const std::string& base);
// "" when the current directory cannot be determined.
std::string my_current_directory();
