// placeholder, replaced by the drive map
