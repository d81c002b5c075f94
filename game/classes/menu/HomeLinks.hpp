#pragma once
// Where the home menu's about and settings sections lead: the maker's page, the store pages of our
// other games in the device's own store, and a new e-mail to the support address. Every address
// and id is a build setting; ids are checked against their form before they go into a link.
//   native::openURL(home_links::storePageURL("MARROWLIGHT"));
#include <string>

namespace home_links {

inline constexpr const char* FEEDBACK_SUBJECT = "tessiva 3 feedback";

// The maker's web page (MAKER_URL).
std::string makerURL();

// The store page of one of our other games, by its build-setting stem ("TESSIVA2", ...): the
// Apple store by the app id (STEM_APP_ID), or on Android Google's or Amazon's store by the
// package name (STEM_PACKAGE). Empty when the id is missing or not of its form.
std::string storePageURL(const std::string& game);

// The mailto: link of a new e-mail to SUPPORT_EMAIL with the feedback subject, encoded so that no
// character of the address or the subject can add fields to it. Empty without an address.
std::string feedbackURL();

// Whether a text is an app store id (digits only) or an Android package name (dotted words of
// letters, digits and underscores, each starting with a letter).
bool isAppID(const std::string& id);
bool isPackageName(const std::string& name);

}  // namespace home_links
