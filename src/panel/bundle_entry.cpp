// The bundle library's C entry point (filled in with the panel).
